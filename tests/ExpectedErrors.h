#pragma once

#include <string>

// Every test program fails a test during which the error barrier caught an error that the test
// did not announce here: a swallowed error must not pass unseen.
namespace dolvek::test {

// The running test expects `count` more caught errors, each with `text` in its message when a
// text is given. Without a call, none.
void expectCaughtErrors(int count, std::string text = "");

}  // namespace dolvek::test
