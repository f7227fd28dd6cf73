#!/usr/bin/env bash
# Windows leg: cross-builds the C-ABI libraries and their tests for i686 (the shipped form) and
# x86_64, checks the i686 export tables, and runs the x86_64 tests and a host program that loads
# each library by name under Wine, in a fresh prefix whose COM ports are pseudo-terminals with the
# simulators on the other side. 32-bit code cannot run on this machine, hence the two variants.
#
# Without the cross tools the leg is skipped, except on CI (CI=true), where install-deps provides
# them and their absence is a failure.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD

say() { echo "windows: $*"; }
failures=0
fail() {
  echo "windows: FAILED: $*"
  failures=$((failures + 1))
}

# --- tools --------------------------------------------------------------------------------------
find_tool() {
  local t
  for t in "$@"; do
    if command -v "$t" >/dev/null 2>&1; then
      command -v "$t"
      return 0
    fi
    if [ -x "$t" ]; then
      echo "$t"
      return 0
    fi
  done
  return 1
}
missing=()
for t in i686-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-posix i686-w64-mingw32-gcc-posix \
  i686-w64-mingw32-objdump socat; do
  command -v "$t" >/dev/null 2>&1 || missing+=("$t")
done
wine=$(find_tool wine64 /usr/lib/wine/wine64) || missing+=(wine64)
wineserver=$(find_tool wineserver /usr/lib/wine/wineserver) || missing+=(wineserver)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "${CI:-}" = "true" ]; then
    echo "windows: FAILED: cross tools missing on CI: ${missing[*]}"
    exit 1
  fi
  echo "windows: skipped (cross tools absent: ${missing[*]}; scripts/install-deps installs them)"
  exit 0
fi

jobs=$(nproc 2>/dev/null || echo 2)

# The libraries this leg covers: name, folder, export list.
libraries=(
  "WeighLib scale_lib tools/exports/WeighLib.exports"
  "J74 scale_j74 tools/exports/J74.exports"
  "credquery credit_query tools/exports/credquery.exports"
  "VortekPrinters printer_driver tools/exports/VortekPrinters.exports"
)
present=()
for entry in "${libraries[@]}"; do
  read -r name dir list <<<"$entry"
  if [ -f "$dir/CMakeLists.txt" ]; then
    present+=("$entry")
  else
    say "$name: not in this tree, nothing to build"
  fi
done

has() {
  local entry
  for entry in "${present[@]}"; do [ "${entry%% *}" = "$1" ] && return 0; done
  return 1
}

# --- builds -------------------------------------------------------------------------------------
for preset in win32 win64; do
  say "building $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
# The Linux side: the simulators.
cmake --preset default >/dev/null
native_targets=()
for sim in j74_scale scale-simulator vortek-printer; do
  if grep -q "^build $sim:" build/build.ninja 2>/dev/null; then native_targets+=("$sim"); fi
done
if [ ${#native_targets[@]} -gt 0 ]; then
  cmake --build build -j "$jobs" --target "${native_targets[@]}"
fi

# --- export tables (i686) -----------------------------------------------------------------------
objdump=i686-w64-mingw32-objdump
check=tools/exports/check-exports.sh

# The check itself, against a library with one of each fault: it must find exactly those.
selftest=$(mktemp -d)
i686-w64-mingw32-gcc-posix -O2 -shared -Wl,--kill-at -o "$selftest/faulty.dll" \
  tools/exports/selftest/faulty.c
found=$(bash "$check" "$objdump" "$selftest/faulty.dll" tools/exports/selftest/faulty.exports |
  sed -n 's/^FAIL faulty\.dll: \([A-Za-z_]*\).*/\1/p' | sort -u || true)
if [ "$found" = "$(sort -u tools/exports/selftest/faulty.expected)" ]; then
  say "export check finds every planted fault"
else
  fail "export check found [$(echo $found)] in the faulty library, expected [$(echo $(cat tools/exports/selftest/faulty.expected))]"
fi
rm -rf "$selftest"

for entry in "${present[@]}"; do
  read -r name dir list <<<"$entry"
  dll=build-win32/bin/$name.dll
  if [ ! -f "$dll" ]; then
    fail "$dll was not built"
    continue
  fi
  bash "$check" "$objdump" "$dll" "$list" || fail "$name.dll export table"
done

# --- Wine ---------------------------------------------------------------------------------------
export WINEPREFIX
WINEPREFIX=$(mktemp -d -t tavrino-wine.XXXXXX)
export WINEDEBUG=-all
# No Mono or Gecko installers, and no display: a message box fails at once instead of waiting.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

say "preparing a Wine prefix in $WINEPREFIX"
# One server for the whole leg: a program that starts while the previous one's server is
# shutting down can stall for good.
"$wineserver" -p >/dev/null 2>&1
timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || true
if [ ! -d "$WINEPREFIX/dosdevices" ]; then
  fail "wineboot did not create $WINEPREFIX/dosdevices"
  exit 1
fi
dosdevices=$WINEPREFIX/dosdevices

wait_for_link() {
  local i
  for i in $(seq 1 100); do
    [ -e "$1" ] && return 0
    sleep 0.05
  done
  return 1
}

# A null-modem pair: COM5 and COM6 are the two ends of one link, both sides raw.
rm -f "$dosdevices/com5" "$dosdevices/com6"
socat "pty,raw,echo=0,link=$dosdevices/com5" "pty,raw,echo=0,link=$dosdevices/com6" &
pids+=($!)
wait_for_link "$dosdevices/com5" && wait_for_link "$dosdevices/com6" || fail "socat null-modem pair"

log=$(mktemp -d)

# Runs a program of the x86_64 build under Wine, in a fresh working folder (where the libraries
# write their files); its output goes to $1. A program that hangs is ended after $limit seconds
# (test suites take a few seconds here). DISPLAY_WRAPPER, when set, runs Wine under it (xvfb-run).
limit=300
run_wine() {
  local out=$1 exe=$2
  shift 2
  local work
  work=$(mktemp -d "$log/work.XXXXXX")
  local rc=0
  # shellcheck disable=SC2086 # the wrapper is a command with its options
  (cd "$work" && timeout "$limit" ${DISPLAY_WRAPPER:-} "$wine" "$root/build-win64/bin/$exe" "$@") \
    >"$out" 2>&1 || rc=$?
  if [ "$rc" -eq 124 ]; then echo "windows: $exe still running after $limit s, ended" >>"$out"; fi
  return "$rc"
}

# VortekPrinters: the printer simulator (a VT-7100 LX) behind COM7 for vortek_com_tests; its
# pages are read back below.
if has VortekPrinters; then
  [ -x build/bin/vortek-printer ] || fail "the Vortek printer simulator was not built"
  vortek_dir=$(mktemp -d "$log/vortek.XXXXXX")
  mkdir -p "$vortek_dir/pages" "$vortek_dir/fw"
  rm -f "$dosdevices/com7"
  build/bin/vortek-printer --model 7100 --link "$dosdevices/com7" --pages "$vortek_dir/pages" \
    --firmware-dir "$vortek_dir/fw" >"$log/vortek-printer.txt" 2>&1 </dev/null &
  pids+=($!)
  wait_for_link "$dosdevices/com7" || fail "vortek-printer did not start"
  export VORTEK_TEST_COM=COM7 VORTEK_TEST_FIRMWARE_DIR="Z:$vortek_dir/fw"
fi

# Every test executable of the x86_64 build.
shopt -s nullglob
for exe in build-win64/bin/*_tests.exe; do
  t=$(basename "$exe" .exe)
  if TAVRINO_TEST_COM_PAIR=COM5,COM6 run_wine "$log/$t.txt" "$t.exe" &&
    grep -q '^\[  PASSED  \]' "$log/$t.txt" && ! grep -q '^\[  FAILED  \]' "$log/$t.txt"; then
    say "$t: $(grep '^\[  PASSED  \]' "$log/$t.txt")$(grep -m1 '^\[  SKIPPED \] [0-9]' "$log/$t.txt" | sed 's/^/, /')"
  else
    cat "$log/$t.txt"
    fail "$t under Wine"
  fi
done
# The null-modem tests must have run, not skipped for want of the pair.
if grep -q '^\[  SKIPPED \] ComPair\.' "$log/platform_tests.txt" 2>/dev/null; then
  fail "serial port tests skipped under Wine"
fi

# The QR code vortek_com_tests printed through the DLL, read back from the simulator's page.
if has VortekPrinters; then
  if grep -q '^\[  SKIPPED \] ComPort\.' "$log/vortek_com_tests.txt" 2>/dev/null; then
    fail "VortekPrinters COM port tests skipped under Wine"
  elif zbarimg -q "$vortek_dir"/pages/*.png 2>/dev/null | grep -qx 'QR-Code:123ABC'; then
    say "VortekPrinters under Wine: QR code read back from the simulator's page"
  else
    fail "VortekPrinters under Wine: no QR code 123ABC on the simulator's pages"
  fi
fi

# Hosts load each library by name and find every documented export.
for entry in "${present[@]}"; do
  read -r name dir list <<<"$entry"
  if run_wine "$log/host-$name.txt" win-host.exe exports "$name.dll" "Z:$root/$list"; then
    say "win-host loads $name.dll by name: $(grep -c '^ok' "$log/host-$name.txt") checks"
  else
    cat "$log/host-$name.txt"
    fail "win-host exports $name"
  fi
done

# J74 end to end: the scale simulator on COM3.
if has J74; then
  [ -x build/bin/j74_scale ] || fail "the J74 scale simulator was not built"
  rm -f "$dosdevices/com3"
  build/bin/j74_scale --link "$dosdevices/com3" --weight 01234 >"$log/j74_scale.txt" 2>&1 </dev/null &
  pids+=($!)
  wait_for_link "$dosdevices/com3" || fail "j74_scale did not start"
  handover=$(mktemp -d "$WINEPREFIX/drive_c/j74.XXXXXX")
  if run_wine "$log/host-j74.txt" win-host.exe j74 3 01234 "C:\\$(basename "$handover")"; then
    say "J74 end to end under Wine: $(grep -c '^ok' "$log/host-j74.txt") checks"
  else
    cat "$log/host-j74.txt"
    fail "J74 end to end under Wine"
  fi
fi

# WeighLib end to end: an on-demand scale (model 4, 8 data bits, no parity) on COM4, asked for
# each reading. A pseudo-terminal cannot carry the 7-bit even-parity framing of models 0, 2 and 3
# under Wine (reopening with it fails in tcsetattr), so those stay with the Linux pty tests.
if has WeighLib; then
  [ -x build/bin/scale-simulator ] || fail "the scale simulator was not built"
  rm -f "$dosdevices/com4"
  build/bin/scale-simulator --model 4 --weight 1.5 --link "$dosdevices/com4" \
    >"$log/scale-simulator.txt" 2>&1 </dev/null &
  pids+=($!)
  wait_for_link "$dosdevices/com4" || fail "scale-simulator did not start"
  if run_wine "$log/host-weighlib.txt" win-host.exe weighlib 4 4 1.5; then
    say "WeighLib end to end under Wine: $(grep -c '^ok' "$log/host-weighlib.txt") checks"
  else
    cat "$log/host-weighlib.txt"
    fail "WeighLib end to end under Wine"
  fi
fi

# credquery as a till program uses it: the probe host, with the MQ simulator as the client
# library, and on a machine without an MQ client.
if has credquery; then
  if CREDQUERY_MQI_LIBRARY=libmqsim.dll MQSIM_MAX_WAIT_MS=10000 run_wine "$log/probe.txt" \
    credquery-probe.exe -m QMSIM -q CONSULTA CPF=12345678909 &&
    [ "$(tr -d '\r' <"$log/probe.txt")" = "CONSULTA RECEBIDA: CPF=12345678909" ]; then
    say "credquery answer through the MQ simulator under Wine"
  else
    cat "$log/probe.txt"
    fail "credquery probe under Wine"
  fi
  if ! CREDQUERY_MQI_LIBRARY=no-such-mq-client.dll run_wine "$log/probe-none.txt" \
    credquery-probe.exe CPF=12345678909 &&
    grep -aq '^Erro \[1\] no XCONNECT\. Cliente MQ n.*o pode ser carregado' "$log/probe-none.txt"; then
    say "credquery without an MQ client answers with the connect error under Wine"
  else
    cat "$log/probe-none.txt"
    fail "credquery probe without an MQ client under Wine"
  fi
fi

# --- every Win32 source compiled ----------------------------------------------------------------
# Each *_win32.cpp of the tree has its object file in both builds, with or without the programs
# (but the Qt programs' forms, which need a Qt for mingw that Debian lacks),
# and none of the Win32 platform tests was skipped (for want of the null-modem pair or of the signed
# programs that osslsigncode makes).
for preset in win32 win64; do
  uncompiled=()
  while IFS= read -r src; do
    [ -n "$(find "build-$preset" -name "$(basename "$src").obj" -print -quit)" ] ||
      uncompiled+=("$src")
  done < <(git ls-files '*_win32.cpp' ':!printer_utility/forms/*')  # forms need Qt: no mingw Qt here
  if [ ${#uncompiled[@]} -eq 0 ]; then
    say "$preset: every Win32 source compiled"
  else
    fail "$preset did not compile ${uncompiled[*]}"
  fi
done
if [ ! -f "$log/platform_win32_tests.txt" ]; then
  fail "platform_win32_tests.exe was not built"
elif grep -q '^\[  SKIPPED \] [A-Za-z]' "$log/platform_win32_tests.txt"; then
  fail "Win32 platform tests skipped under Wine: $(sed -n 's/^\[  SKIPPED \] \([A-Za-z]\)/\1/p' \
    "$log/platform_win32_tests.txt" | tr -d '\r' | tr '\n' ' ')"
fi

# WeighLib's configuration dialog configures the scale on COM4 that the library then reads. Wine
# creates windows only in a session started with a display, so this check comes last: the
# windowless server ends first, and the dialog gets a session of its own under Xvfb.
if has WeighLib; then
  "$wineserver" -k >/dev/null 2>&1 || true
  "$wineserver" -w >/dev/null 2>&1 || true
  if ! command -v xvfb-run >/dev/null 2>&1; then
    fail "xvfb-run missing (scripts/install-deps installs xvfb)"
  elif DISPLAY_WRAPPER="xvfb-run -a" run_wine "$log/host-weighlib-dialog.txt" win-host.exe \
    weighlib-dialog 4 4 1.5; then
    say "WeighLib configuration dialog under Wine: $(grep -c '^ok' "$log/host-weighlib-dialog.txt") checks"
  else
    cat "$log/host-weighlib-dialog.txt"
    fail "WeighLib configuration dialog under Wine"
  fi
fi

rm -rf "$log"
if [ "$failures" -gt 0 ]; then
  echo "windows: $failures failure(s)"
  exit 1
fi
say "all passed"
