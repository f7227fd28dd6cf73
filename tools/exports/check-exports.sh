#!/usr/bin/env bash
# Checks a 32-bit Windows DLL against the list of exports its hosts rely on:
#  - every listed export is in the export table under its exact name, and nothing else is
#    (a decorated "Name@8" or a leftover helper would be a different binary interface);
#  - a stdcall function removes its own arguments: every ret reachable from its entry carries
#    the argument size ("ret $0x8"), and its internal symbol, when decorated, agrees;
#  - a cdecl function leaves them to the caller: plain "ret" only;
#  - a data symbol lies outside the code.
# The list has one export a line: "Name stdcall BYTES", "Name cdecl" or "Name data"; "#" starts a
# comment.
#
# usage: check-exports.sh OBJDUMP DLL LIST
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 OBJDUMP DLL LIST" >&2
  exit 2
fi
objdump=$1
dll=$2
list=$3
name=$(basename "$dll")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$objdump" -p "$dll" >"$tmp/headers"
"$objdump" -h "$dll" >"$tmp/sections"
"$objdump" -d --no-show-raw-insn "$dll" >"$tmp/code"

base=$(awk '$1 == "ImageBase" { print $2 }' "$tmp/headers")
if [ -z "$base" ]; then
  echo "FAIL $name: not a PE image ($dll)"
  exit 1
fi

# "name address" for every name in the export table.
awk -v base="$base" '
  function hex(s,   i, c, v) {
    v = 0; s = tolower(s)
    for (i = 1; i <= length(s); i++) { c = index("0123456789abcdef", substr(s, i, 1)); v = v * 16 + c - 1 }
    return v
  }
  /^Export Address Table -- Ordinal Base/ { part = "eat"; next }
  /^\[Ordinal\/Name Pointer\] Table/ { part = "names"; next }
  /^$/ { part = "" }
  part == "eat" { gsub(/[][]/, " "); if ($5 == "Export") rva[$1] = $4; next }
  part == "names" { gsub(/[][]/, " "); if (NF == 2) printf "%s %08x\n", $2, hex(base) + hex(rva[$1]) }
' "$tmp/headers" >"$tmp/exports"

awk -v list="$list" -v dll="$name" -v secfile="$tmp/sections" -v expfile="$tmp/exports" '
  function hex(s,   i, c, v) {
    v = 0; s = tolower(s); sub(/^0x/, "", s)
    for (i = 1; i <= length(s); i++) { c = index("0123456789abcdef", substr(s, i, 1)); v = v * 16 + c - 1 }
    return v
  }
  function fail(msg) { print "FAIL " dll ": " msg; bad = 1 }
  # The section that holds an address, and whether it is code.
  function section_of(a,   k) {
    for (k = 1; k <= nsec; k++) if (a >= svma[k] && a < svma[k] + ssize[k]) return k
    return 0
  }
  # Collects the ret immediates reachable from the function at address a (following jumps out of
  # it, as tail calls do) into rets[], as "size" keys.
  function walk(a, depth,   b, j, t, n, parts) {
    if (depth > 6 || (a in walked)) return
    walked[a] = 1
    b = block_at[a]
    if (b == "") { for (j = 1; j <= nblock; j++) if (a > bstart[j] && (j == nblock || a < bstart[j + 1])) b = j }
    if (b == "") return
    n = split(brets[b], parts, " ")
    for (j = 1; j <= n; j++) rets[parts[j]] = 1
    n = split(bjumps[b], parts, " ")
    for (j = 1; j <= n; j++) {
      t = parts[j]
      if (t < bstart[b] || (b < nblock && t >= bstart[b + 1])) walk(t, depth + 1)
    }
  }
  BEGIN {
    while ((getline line < secfile) > 0) {
      n = split(line, f, " ")
      if (n >= 7 && f[1] ~ /^[0-9]+$/) { nsec++; sname[nsec] = f[2]; ssize[nsec] = hex(f[3]); svma[nsec] = hex(f[4]); continue }
      if (nsec && line ~ /CODE/) scode[nsec] = 1
    }
    while ((getline line < expfile) > 0) { split(line, f, " "); eaddr[f[1]] = hex(f[2]); order[++nexp] = f[1] }
  }
  # The disassembly: one block per symbol.
  /^[0-9a-f]+ <.*>:$/ {
    nblock++; bstart[nblock] = hex($1); block_at[bstart[nblock]] = nblock
    blabel[nblock] = substr($2, 2, length($2) - 3)
    next
  }
  nblock && /^ *[0-9a-f]+:\t/ {
    split($0, f, "\t"); insn = f[2]
    if (insn ~ /^(repz |rep |bnd )?ret[lw]?( |$)/) {
      imm = 0
      if (match(insn, /\$0x[0-9a-f]+/)) imm = hex(substr(insn, RSTART + 1, RLENGTH - 1))
      brets[nblock] = brets[nblock] " " imm
    } else if (insn ~ /^(bnd )?j[a-z]+ +[0-9a-f]+ </) {
      split(insn, g, " "); n = (g[1] == "bnd") ? 3 : 2
      bjumps[nblock] = bjumps[nblock] " " hex(g[n])
    }
  }
  END {
    while ((getline line < list) > 0) {
      sub(/#.*/, "", line)
      n = split(line, f, " ")
      if (n == 0) continue
      want = f[1]; kind = f[2]; size = (n >= 3) ? f[3] + 0 : 0
      listed[want] = 1; checked++
      if (!(want in eaddr)) { fail(want " is not exported under that name"); continue }
      a = eaddr[want]; s = section_of(a)
      if (kind == "data") {
        if (s == 0 || scode[s]) fail(want " should be data but lies in " (s ? sname[s] : "no section"))
        else print "ok   " dll ": " want " data in " sname[s]
        continue
      }
      if (kind != "stdcall" && kind != "cdecl") { fail(want ": unknown kind \"" kind "\" in " list); continue }
      if (s == 0 || !scode[s]) { fail(want " should be a function but lies in " (s ? sname[s] : "no section")); continue }
      b = block_at[a]
      if (b == "") { fail(want ": no function starts at its address"); continue }
      label = blabel[b]
      if (kind == "stdcall" && label ~ /@[0-9]+$/) {
        dec = substr(label, match(label, /@[0-9]+$/) + 1) + 0
        if (dec != size) fail(want ": compiled for " dec " bytes of arguments (" label "), documented " size)
      }
      if (kind == "cdecl" && label ~ /@[0-9]+$/) fail(want ": compiled as stdcall (" label ")")
      split("", rets); split("", walked); walk(a, 0)
      nr = 0; wrong = ""
      for (r in rets) {
        nr++
        if ((kind == "stdcall" && r + 0 != size) || (kind == "cdecl" && r + 0 != 0)) wrong = wrong " ret $" r
      }
      if (nr == 0) fail(want ": no ret found")
      else if (wrong != "") fail(want " (" kind ", " size " bytes):" wrong)
      else print "ok   " dll ": " want " " kind (kind == "stdcall" ? " ret $" size : " ret")
    }
    for (k = 1; k <= nexp; k++) if (!(order[k] in listed)) fail(order[k] " is exported but not documented")
    if (!bad) print "check-exports: " dll ": all " checked " documented exports as documented"
    exit bad
  }
' "$tmp/code"
