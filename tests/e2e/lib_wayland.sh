# Shared steps of the end-to-end tests that run in a Wayland session (sway, KWin) or talk to a
# desktop portal of the tests' own; sourced after lib.sh.
rig=$(dirname "$E2E_PROGRAM")

# ---- rig helpers that take one line at a time: each says "ready" once it runs and "ok" to each line
# Starts COMMAND as the coprocess NAME and waits for its "ready"; LABEL names it in failures.
start_talker() {  # NAME LABEL COMMAND...
    eval "coproc $1 { \"\${@:3}\" 2>&1; }"
    local -n talker_pid=${1}_PID
    E2E_PIDS+=("$talker_pid")
    talker_says "$1" "$2" ready start
}
talker_says() {  # NAME LABEL WORD VERB
    local -n talker_fds=$1
    read -r -t 10 answer <&"${talker_fds[0]}" || fail "the $2 did not $4"
    [[ $answer == "$3" ]] || fail "the $2 said: $answer"
}
# Sends the coprocess NAME one line and waits for its "ok".
talk_to() {  # NAME LABEL LINE...
    local -n talker_in=$1
    echo "${*:3}" >&"${talker_in[1]}"
    talker_says "$1" "$2" ok answer
}

# The seat's pointer: the rig's virtual pointer, told "move X Y", "press", "release".
start_virtual_pointer() { start_talker POINTER "virtual pointer" "$rig/virtual_pointer" 1920 1080; }
pointer() { talk_to POINTER "virtual pointer" "$@"; }
move_pointer() { pointer move "$1" "$2"; }

# The seat's keyboard: with none, each wtype brings one that goes with it, and the seat gives a
# surface the keyboard only while it has one. This wtype holds one for the whole test.
hold_keyboard() {
    wtype -s 3600000 &
    E2E_PIDS+=("$!")
}

# The desktop's portal as tools/desktop_stand_in plays it, recording what it is asked in FILE and
# choosing KEY for the summon; `portal LINE` tells it what the desktop does next.
start_portal_stand_in() {  # FILE KEY
    start_talker PORTAL "portal stand-in" "$E2E_STAND_IN" portal "$1" "$2"
}
portal() { talk_to PORTAL "portal stand-in" "$@"; }

# ---- the screen, as the compositor shows it
# The screenshot NAME; a compositor without grim's protocol redefines it.
shot() { grim "$E2E_WORK/$1.png" || fail "grim took no screenshot"; }
# The screen's pixel at (x, y) of the screenshot NAME as "R G B"; the screenshot is kept for a look.
shot_pixel() {
    convert "$E2E_WORK/$1.png" -crop "1x1+$2+$3" -depth 8 txt:- |
        sed -nE '2s/^[^(]*\(([0-9]+),([0-9]+),([0-9]+).*/\1 \2 \3/p'
}
# Whether the screenshot NAME shows the desktop's empty background at (x, y).
background_at() { [[ "$(shot_pixel "$1" "$2" "$3")" == "$(shot_pixel empty 5 5)" ]]; }
# Whether a new screenshot NAME differs from the one named "empty", or shows just what it showed.
differs_from_empty() {
    shot "$1"
    local differing
    differing=$({ compare -metric AE -fuzz 2% "$E2E_WORK/empty.png" "$E2E_WORK/$1.png" null: 2>&1 || true; } |
        sed -E 's/[^0-9].*//')
    ((differing > 0))
}
screen_empty() { ! differs_from_empty "$1"; }

# ---- the dial where a bound key summons it (the test defines `summon`)
# Whether the screenshot NAME shows at (x, y) what was there before any dial: the empty background;
# a test with a window below redefines it.
undrawn_at() { background_at "$@"; }
# Opens the dial with the pointer at (x, y) of the screen and checks it opened there, on screen;
# the page places it on its output's overlay, at (x - left, y) for the output whose left edge is
# at `left`.
open_dial_at() {
    local x=$1 y=$2 nth=$3 left=${4:-0} count cx cy
    move_pointer "$x" "$y"
    summon
    read -r count cx cy <<<"$(dial_rendered app "$nth")"
    [[ "$count $cx $cy" == "4 $((x - left)) $y" ]] || fail "dial $nth rendered $count items at $cx,$cy"
    wait_until "dial $nth on screen at $x,$y" dial_on_screen "dial-$nth" "$x" "$y"
}
# Looked at up and left of the dial's centre, inside its hub: the pointer's image is drawn below
# and right of the point.
dial_on_screen() { shot "$1" && ! undrawn_at "$1" $(($2 - 20)) $(($3 - 20)); }
gone_from() { shot "$1-gone" && undrawn_at "$1-gone" $(($2 - 20)) $(($3 - 20)); }
# The launch notice shows, and has gone once the screen is as it was again (a summon while it
# shows only dismisses it).
wait_launch_notice() {
    wait_until "the launch notice on screen" differs_from_empty launch
    wait_until "the launch notice to go" screen_empty launch-gone
}
