#!/bin/sh
# The repository's checks and its set-up script, run on small made-up trees.
#   tests/scripts/scripts_test.sh SOURCE_DIR
set -u
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect STATUS MUST MUST_NOT COMMAND...: the command ends with STATUS, and what it writes (stdout
# and stderr) holds the fixed text MUST and not MUST_NOT (either may be empty).
expect() {
    want=$1 must=$2 mustNot=$3
    shift 3
    "$@" > "$work/out" 2>&1
    got=$?
    if [ "$got" -ne "$want" ] ||
        { [ -n "$must" ] && ! grep -qF -- "$must" "$work/out"; } ||
        { [ -n "$mustNot" ] && grep -qF -- "$mustNot" "$work/out"; }; then
        echo "FAILED: $* (status $got, wanted $want${must:+, saying '$must'}${mustNot:+, not '$mustNot'}):" >&2
        sed 's/^/    /' "$work/out" >&2
        failed=1
    fi
}

# The layer checker: one file of a small tree includes one header. FILE|INCLUDE|STATUS|SAYS
layers() {
    while IFS='|' read -r file include status says; do
        [ -n "$file" ] || continue
        rm -rf "$work/src"
        for h in platform/core/Clock.h platform/scene/Stage.h platform/app/Runtime.h platform/system/InputEvent.h \
            tambrisk/game/Command.h tambrisk/room/RoomViewer.h tambrisk/game/puzzle/Puzzle.h; do
            mkdir -p "$work/src/$(dirname "$h")"
            echo "#pragma once" > "$work/src/$h"
        done
        mkdir -p "$work/src/$(dirname "$file")"
        printf '// a file\n%s\n' "$include" > "$work/src/$file"
        expect "$status" "${says:+src/$file:2: $says}" "" "$top/scripts/check-layers" "$work/src"
    done
}
layers <<'EOF'
platform/core/Timer.cpp|#include "platform/app/Runtime.h"|1|includes "platform/app/Runtime.h": platform/core may not include platform/app, a higher layer
tambrisk/general/Rect.cpp|#include "tambrisk/game/puzzle/Puzzle.h"|1|includes "tambrisk/game/puzzle/Puzzle.h": tambrisk/general may not include tambrisk/game/puzzle, a higher layer
tambrisk/general/Rect.cpp|#include <SDL.h>|1|includes <SDL.h>: only the platform
tambrisk/item/DIB.cpp|#include "tambrisk/room/RoomViewer.h"|1|includes "tambrisk/room/RoomViewer.h": tambrisk/item may not include tambrisk/room (not a recorded edge
platform/canvas/Sprite.cpp|#include "platform/scene/Stage.h"|1|includes "platform/scene/Stage.h": platform/canvas may not include platform/scene (not a recorded edge
platform/system/Files.cpp|#include "platform/app/Runtime.h"|1|includes "platform/app/Runtime.h": platform/system may not include platform/app, a higher layer
platform/sound/Mixer.cpp|#include "platform/core/Clock.h"|1|platform/sound is in no layer of the table
platform/core/Timer.cpp|#include "platform/core/Missing.h"|1|includes "platform/core/Missing.h", which is not under src/
platform/canvas/NativeStage.h|#include "platform/system/InputEvent.h"|0|
platform/canvas/NativeStage.h|#include "platform/app/Runtime.h"|1|includes "platform/app/Runtime.h": platform/canvas may not include platform/app, a higher layer
platform/audio/AudioMixer.cpp|#include <SDL.h>|0|
tambrisk/game/Command.cpp|#include "tambrisk/room/RoomViewer.h"|0|
tambrisk/game/puzzle/Puzzle.cpp|#include "tambrisk/game/Command.h"|0|
Main.cpp|#include "tambrisk/game/puzzle/Puzzle.h"|0|
tambrisk/room/RoomItem.cpp|#include "RoomViewer.h"|0|
EOF

# The case check: a repository holding these paths. PATHS|STATUS|SAYS
cases() {
    while IFS='|' read -r paths status says; do
        rm -rf "$work/repo"
        git init -q "$work/repo"
        for p in $paths; do
            mkdir -p "$work/repo/$(dirname "$p")"
            : > "$work/repo/$p"
        done
        git -C "$work/repo" add .
        expect "$status" "$says" "" "$top/scripts/check-case" "$work/repo"
    done
}
cases <<'EOF'
src/main.cpp src/Main.h src/App.cpp|0|
src/main.cpp src/Main.cpp|1|src/Main.cpp  src/main.cpp
src/Art/a.png src/art/b.png|1|src/Art  src/art
EOF

# The set-up script on a machine with none of the packages: each set names its own.
mkdir -p "$work/bin"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query"
chmod +x "$work/bin/dpkg-query"
deps() { PATH="$work/bin:$PATH" "$top/scripts/install-deps" "$@"; }
expect 0 "libsdl2-dev" "libgtest-dev" deps --dry-run
expect 0 "fonts-ipafont-gothic" "clang" deps --dry-run run
expect 0 "libgtest-dev libgmock-dev" "libclang-rt" deps --dry-run run test
expect 0 "clang libclang-rt-14-dev" "libgtest-dev" deps --dry-run run fuzz
expect 2 "no set 'tests'" "" deps --dry-run tests

exit $failed
