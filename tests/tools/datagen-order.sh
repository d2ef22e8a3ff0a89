#!/usr/bin/env bash
# datagen-order.sh DATAGEN PROGRAM_DIR: the generators run in the opposite
# order into an empty folder give the program folder's data set, file for file.
set -euo pipefail
datagen=$1
program=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
"$datagen" --reverse "$out" >/dev/null
count=0
while IFS= read -r -d '' file; do
  name=${file#"$out"/}
  if ! cmp -s "$file" "$program/$name"; then
    echo "datagen-order: $name differs from the program folder's" >&2
    exit 1
  fi
  count=$((count + 1))
done < <(find "$out" -type f -print0)
[ "$count" -gt 0 ] || { echo "datagen-order: nothing was written" >&2; exit 1; }
echo "datagen-order: $count files the same"
