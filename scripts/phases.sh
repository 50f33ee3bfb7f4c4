# Sourced by build.sh and test.sh: wall and CPU seconds of each phase of a run.
# `phase NAME` ends the phase before (if any) and starts NAME; `phase_end` ends the current one.
# CPU is user + system time of the finished child processes, from the shell's `times`.
# With MV_PHASE_FILE set, each ended phase is appended there as "name wall cpu".
_phase_name="" _phase_wall=0 _phase_cpu=0 _cpu_now=0
# Sets _cpu_now. `times` must run in this shell itself (not in $(...)): a subshell does not
# see this shell's children.
_phase_cpu_now() {
  local f
  f=$(mktemp)
  times > "$f"
  _cpu_now=$(tail -n 1 "$f" | awk '{ s = 0
    for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); s += p[1] * 60 + p[2] }
    printf "%.1f", s }')
  rm -f "$f"
}
phase_end() {
  [ -n "$_phase_name" ] || return 0
  local wall cpu
  wall=$(awk -v a="$_phase_wall" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }')
  _phase_cpu_now
  cpu=$(awk -v a="$_phase_cpu" -v b="$_cpu_now" 'BEGIN { printf "%.1f", b - a }')
  [ -z "${MV_PHASE_FILE:-}" ] || echo "$_phase_name $wall $cpu" >> "$MV_PHASE_FILE"
  _phase_name=""
}
phase() {
  phase_end
  _phase_cpu_now
  _phase_name=$1 _phase_wall=$EPOCHREALTIME _phase_cpu=$_cpu_now
}
