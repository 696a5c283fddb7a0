# A simulated switcher on a free loopback port, and the files that make it the application's
# device: shared by scripts/run, scripts/screenshots and .ci/package. Source it, then:
#
#   demo_start_sim SIM DIR MODEL MAC [SIM OPTION...]   starts SIM (a quillon-sim) on 127.0.0.1:0;
#                                                      sets DEMO_SIM_PID, DEMO_PORT, DEMO_SIM_LOG
#   demo_stop_sim                                      stops it (safe to call twice)
#   demo_device_file DIR MAC                           prints the path of the device's file
#   demo_write_device DIR MODEL MAC PORT NAME          writes the device's file for this run
#   demo_write_settings FILE [LINE...]                 writes a settings file with these lines
#
# Files are written as the application writes them: UTF-8 with a byte order mark, CR LF.

demo_crlf() { sed 's/$/\r/'; }

demo_start_sim() {
  local sim=$1 dir=$2 model=$3 mac=$4
  shift 4
  mkdir -p "$dir"
  DEMO_SIM_LOG=$dir/sim.log
  "$sim" --model "$model" --mac "$mac" --tcp 127.0.0.1:0 --no-stdin "$@" >"$DEMO_SIM_LOG" 2>&1 &
  DEMO_SIM_PID=$!
  DEMO_PORT=
  local _
  for _ in $(seq 1 100); do
    DEMO_PORT=$(sed -n 's/^tcp 127\.0\.0\.1:\([0-9][0-9]*\)$/\1/p' "$DEMO_SIM_LOG" | head -n 1)
    [ -n "$DEMO_PORT" ] && return 0
    kill -0 "$DEMO_SIM_PID" 2>/dev/null || break
    sleep 0.05
  done
  echo "the simulator did not start:" >&2
  cat "$DEMO_SIM_LOG" >&2
  return 1
}

demo_stop_sim() {
  if [ -n "${DEMO_SIM_PID:-}" ]; then
    kill "$DEMO_SIM_PID" 2>/dev/null || true
    wait "$DEMO_SIM_PID" 2>/dev/null || true
    DEMO_SIM_PID=
  fi
}

demo_device_file() {
  echo "$1/Quillon_Kestrelix_$(echo "$2" | tr -d : | tr 'A-F' 'a-f').ini"
}

demo_write_device() {
  local dir=$1 model=$2 mac=$3 port=$4 name=$5
  {
    printf '\xef\xbb\xbf'
    demo_crlf <<EOF2
;Quillon Kestrelix demo device (written by the scripts)

Name=$name
Typ=$model
MAC=$mac
IP=127.0.0.1
com=0
version=
LastCONN=tcp 127.0.0.1 $port

EOF2
  } >"$(demo_device_file "$dir" "$mac")"
}

demo_write_settings() {
  local file=$1
  shift
  {
    printf '\xef\xbb\xbf'
    printf '%s\n' ";Quillon Kestrelix demo settings (written by the scripts)" "" "$@" "" | demo_crlf
  } >"$file"
}
