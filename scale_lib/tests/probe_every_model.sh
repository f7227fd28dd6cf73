#!/usr/bin/env bash
# weighlib-probe binds WeighLib by name and reads each of the thirteen models from the simulator.
# usage: probe_every_model.sh <scale-simulator> <weighlib-probe>
set -u
sim=$(realpath "$1")
probe=$(realpath "$2")
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

run_model() {
  local model=$1 dir="$work/model$1"
  mkdir -p "$dir/devices"
  local extra=()
  [ "$model" = 7 ] && extra=(--period 1000)
  [ "$model" = 9 ] && extra=(--unit-price 10)
  "$sim" --model "$model" --weight 1.5 --tare 0.5 --link "$dir/devices/com1" "${extra[@]}" \
    </dev/null >"$dir/sim.log" 2>&1 &
  local sim_pid=$!
  for _ in $(seq 50); do [ -L "$dir/devices/com1" ] && break; sleep 0.1; done
  (cd "$dir" && TAVRINO_DEVICES="$dir/devices" "$probe" --model "$model" --port 1 \
    --cycles 8 --interval 250 >"$dir/probe.log" 2>&1)
  local rc=$?
  kill "$sim_pid" 2>/dev/null
  wait "$sim_pid" 2>/dev/null
  return $rc
}

for model in $(seq 0 12); do
  run_model "$model" &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "model $i: no reading"
    cat "$work/model$i/probe.log" "$work/model$i/sim.log"
    failed=1
  else
    echo "model $i: $(grep -m1 'status=[123]' "$work/model$i/probe.log")"
  fi
done
pids=()
exit $failed
