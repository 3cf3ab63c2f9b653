#!/bin/sh
# Whole-program checks of recorded games: replay-check.sh QUORVEL WORKDIR CASE [ARGS...]
#
#   identical ARGS...      record a fast game with ARGS, replay it: "replay: identical",
#                          exit 0, and both reports name the same state hash
#   pinned HASH ARGS...    a fast game with ARGS ends on state hash HASH
#   changed-touch ARGS...  record, move one touch of the recording: the replay names the
#                          first frame that differs and exits 1
#   refused                a truncated file, another format version and a file that is
#                          no replay are each refused with one line and exit 2
#   comfort ARGS...        a fast game with ARGS ends on the same state hash with reduced
#                          motion and larger text on as with both off, and keeps them on
#   crash ARGS...          a game that aborts leaves replays/crash-*.qvr in its data
#                          folder, named on the log; it replays identically up to the crash
#   kept FILE HASH         a recording kept in the tests (made by another build, on
#                          another processor) replays identically and ends on state hash HASH
#
# QUORVEL runs through QV_TEST_EMULATOR when that is set (a cross build's tests).
set -u
bin=$1 work=$2 case=$3
shift 3
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

game() {
    ${QV_TEST_EMULATOR:-} "$bin" "$@"
}

fail() {
    echo "FAIL: $*"
    exit 1
}

hash_of() {
    sed -n 's/.*"state_hash" : "\([0-9a-f]*\)".*/\1/p' "$1"
}

record() {
    game --headless --fast --data-dir data "$@" --record game.qvr --report recorded.json \
        >record.log 2>&1 || { tail -n 5 record.log; fail "the recorded game did not end well"; }
}

replay() {
    game --headless --fast --replay "$1" --report replayed.json >replay.log 2>&1
}

case $case in
identical)
    record "$@"
    replay game.qvr || { tail -n 5 replay.log; fail "the replay exited with $?"; }
    grep -q '^replay: identical' replay.log || fail "no \"replay: identical\" line"
    a=$(hash_of recorded.json) b=$(hash_of replayed.json)
    [ -n "$a" ] && [ "$a" = "$b" ] || fail "state hashes $a (recorded) and $b (replayed)"
    grep '^replay:' replay.log
    ;;
pinned)
    want=$1
    shift
    record "$@"
    got=$(hash_of recorded.json)
    [ "$got" = "$want" ] || fail "the game ended on state hash $got, pinned $want"
    echo "state hash $got"
    ;;
changed-touch)
    record "$@"
    # The second move of the game slides one cell further to the right; the
    # end line's checksum is made anew, as for a file edited on purpose.
    /usr/bin/python3 - <<'PY' || fail "the recording has too few touches"
lines = open("game.qvr", "rb").read().split(b"\n")[:-1]
moves = [i for i, l in enumerate(lines) if b" tm " in l]
w = lines[moves[2]].split(b" ")
w[3] = str(float(w[3]) + 90).encode()
lines[moves[2]] = b" ".join(w)
body = b"".join(l + b"\n" for l in lines[:-1])
h = 14695981039346656037
for b in body:
    h = ((h ^ b) * 1099511628211) % 2**64
end = lines[-1].split(b" ")
end[-1] = b"%016x" % h
open("changed.qvr", "wb").write(body + b" ".join(end) + b"\n")
PY
    replay changed.qvr
    rc=$?
    [ $rc -eq 1 ] || { tail -n 5 replay.log; fail "the changed replay exited with $rc, not 1"; }
    grep -q '^replay: frame [0-9]* differs: ' replay.log || fail "no line naming the frame"
    grep '^replay:' replay.log
    ;;
refused)
    record --level 1 --seed 5 --autoplay 3
    head -c 300 game.qvr >truncated.qvr
    sed '1s/.*/QVR 99/' game.qvr >future.qvr
    printf 'PNG\n' >picture.qvr
    for f in truncated future picture missing; do
        replay $f.qvr
        rc=$?
        [ $rc -eq 2 ] || fail "$f.qvr: exit $rc, not 2"
        [ "$(grep -c '^replay: ' replay.log)" -eq 1 ] || fail "$f.qvr: not one line"
        grep "^replay: $f.qvr: " replay.log || fail "$f.qvr: the line does not name the file"
    done
    grep -q 'truncated' replay.log && fail "a missing file called truncated"
    game --headless --fast --replay truncated.qvr 2>&1 | grep -q 'truncated' || fail "no word of truncation"
    game --headless --fast --replay future.qvr 2>&1 | grep -q 'format version 99' || fail "no word of the version"
    game --headless --fast --replay picture.qvr 2>&1 | grep -q 'not a replay' || fail "no word of a non-replay"
    ;;
comfort)
    record "$@"
    off=$(hash_of recorded.json)
    mv data plain
    mkdir data && printf '{"version": 1, "values": {"ReducedMotion": true, "LargeText": true}}\n' >data/settings.json
    record "$@"
    on=$(hash_of recorded.json)
    [ -n "$off" ] && [ "$off" = "$on" ] || fail "state hash $off with the comfort settings off, $on with them on"
    grep -q '"ReducedMotion" : true' data/settings.json && grep -q '"LargeText" : true' data/settings.json ||
        fail "the comfort settings were not kept"
    echo "state hash $on either way"
    ;;
crash)
    game --headless --fast --data-dir data "$@" >crash.log 2>&1 && fail "the game did not crash"
    file=$(ls data/replays/crash-*.qvr 2>/dev/null | head -n 1)
    [ -n "$file" ] || { tail -n 5 crash.log; fail "no crash replay in data/replays"; }
    grep -q "the inputs so far are in .*$(basename "$file")" crash.log || fail "the log does not name $file"
    [ -z "$(ls data/replays | grep -v '^crash-[0-9]\{8\}-[0-9]\{6\}\.qvr$')" ] || fail "other files left in replays: $(ls data/replays)"
    replay "$file" || { tail -n 5 replay.log; fail "the crash replay exited with $?"; }
    grep '^replay: identical (.* up to the crash)' replay.log || fail "not identical up to the crash"
    ;;
kept)
    file=$1 want=$2
    replay "$file" || { tail -n 5 replay.log; fail "the kept replay exited with $?"; }
    grep -q '^replay: identical' replay.log || fail "no \"replay: identical\" line"
    got=$(hash_of replayed.json)
    [ "$got" = "$want" ] || fail "the replay ended on state hash $got, recorded $want"
    grep '^replay:' replay.log
    ;;
*)
    fail "unknown case $case"
    ;;
esac
