# say MESSAGE...: one line on standard error, named for the script.
# fail MESSAGE...: says it and ends the script with status 1.
# fail_with_log LOG MESSAGE...: the same, after the end of LOG (a step's
# own output, kept in a file while it runs) on standard error.
# Every script that stops on a fault stops this one way.
script_name="$(basename "$0")"
say() { echo "$script_name: $*" >&2; }
fail() {
    say "$*"
    exit 1
}
fail_with_log() {
    local log="$1"
    shift
    tail -n 40 "$log" >&2
    fail "$*"
}
