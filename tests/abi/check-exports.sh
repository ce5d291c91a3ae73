#!/usr/bin/env bash
# The module exports exactly GetDLLInfo and GetInterfaceFunctions, and the DLL imports system DLLs
# only (its C and C++ run-times are linked in). The DLL's own code takes absolute values with SSE2
# masks: the Windows headers' fabs is an x87 instruction in inline assembly, slow in the hot loops.
set -euo pipefail
module=$1
case "$module" in
  *.dll)
    dump=$(i686-w64-mingw32-objdump -p "$module")
    exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | awk '/\[ *[0-9]+\]/ {print $NF}' | sort | tr '\n' ' ')
    imports=$(echo "$dump" | awk '/DLL Name:/ {print toupper($3)}' | sort -u | tr '\n' ' ')
    echo "exports: $exports"
    echo "imports: $imports"
    [ "$exports" = "GetDLLInfo GetInterfaceFunctions " ] || { echo "unexpected exports"; exit 1; }
    for dll in $imports; do
      case "$dll" in
        KERNEL32.DLL | USER32.DLL | GDI32.DLL | MSVCRT.DLL) ;;
        *) echo "unexpected import $dll"; exit 1 ;;
      esac
    done
    x87abs=$(i686-w64-mingw32-objdump -d "$module" | grep -c $'\tfabs' || true)
    echo "x87 fabs instructions: $x87abs"
    [ "$x87abs" = 0 ] || { echo "the DLL takes absolute values on the x87 stack"; exit 1; }
    ;;
  *.so)
    exports=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
    echo "exports: $exports"
    [ "$exports" = "GetDLLInfo GetInterfaceFunctions " ] || { echo "unexpected exports"; exit 1; }
    ;;
  *) echo "unknown module type: $module"; exit 1 ;;
esac
