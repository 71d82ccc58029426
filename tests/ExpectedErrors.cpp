/*
 * Watches each test of the program for errors the error barrier catches and fails a test whose
 * caught errors differ from those it announced. A listener empties two lists and sets the
 * barrier's hook when a test starts; the hook and expectCaughtErrors then fill them, and the
 * listener compares them when the test ends. One lock guards both lists, so an error caught on
 * another thread can be recorded too.
 */
#include "ExpectedErrors.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "platform/core/ErrorBarrier.h"

namespace dolvek::test {

namespace {

struct Expected {
    int count;
    std::string text;
};

std::mutex g_lock;
std::vector<std::string> g_caught;
std::vector<Expected> g_expected;

class BarrierWatch : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        {
            std::lock_guard<std::mutex> g(g_lock);
            g_caught.clear();
            g_expected.clear();
        }
        platform::core::ErrorBarrier::setHook([](const std::string& where, const std::string& what) {
            std::lock_guard<std::mutex> g(g_lock);
            g_caught.push_back(where + ": " + what);
        });
    }

    void OnTestEnd(const testing::TestInfo&) override {
        platform::core::ErrorBarrier::setHook(nullptr);
        std::lock_guard<std::mutex> g(g_lock);
        std::size_t total = 0;
        for (const auto& e : g_expected) {
            total += static_cast<std::size_t>(e.count);
            // An announcement without a text counts only towards the total.
            if (e.text.empty()) continue;
            int seen = 0;
            for (const auto& c : g_caught) seen += c.find(e.text) != std::string::npos;
            if (seen < e.count)
                ADD_FAILURE() << "the error barrier caught " << seen << " errors with \"" << e.text << "\", expected "
                              << e.count;
        }
        // The total is needed as well, because one error can satisfy several announcements: with
        // "load" announced twice and caught once, both see one match, but one error against a
        // total of two fails.
        if (g_caught.size() != total) {
            std::string list;
            for (const auto& c : g_caught) list += "\n  " + c;
            ADD_FAILURE() << "the error barrier caught " << g_caught.size() << " errors, the test expected " << total
                          << ":" << list;
        }
    }
};

// Appended before main runs, so it watches every test of the program.
[[maybe_unused]] const bool g_installed = [] {
    // The framework owns an appended listener and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new BarrierWatch);
    return true;
}();

}  // namespace

void expectCaughtErrors(int count, std::string text) {
    std::lock_guard<std::mutex> g(g_lock);
    g_expected.push_back({count, std::move(text)});
}

}  // namespace dolvek::test
