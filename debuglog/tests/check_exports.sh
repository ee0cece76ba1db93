#!/bin/sh
# Fails unless the library's export table holds exactly its three functions.
set -eu
actual=$(nm -D --defined-only --format=just-symbols "$1" | sort)
expected=$(printf '%s\n' debug_init debug_last_error todebug)
if [ "$actual" != "$expected" ]; then
    echo "expected exports:"
    echo "$expected"
    echo "actual exports:"
    echo "$actual"
    exit 1
fi
echo "exports: $(echo "$actual" | tr '\n' ' ')"
