#!/bin/sh
# Runs a fuzz target once on every file of a folder of inputs that once broke it
# (replay.sh TARGET FOLDER); fails with the target's report when one breaks it again.
# A missing or empty folder has nothing to replay.
target=$1
folder=$2
[ -d "$folder" ] || { echo "no reproducers in $folder"; exit 0; }
set --
for f in "$folder"/*; do
    [ -f "$f" ] && set -- "$@" "$f"
done
[ $# -gt 0 ] || { echo "no reproducers in $folder"; exit 0; }
echo "replaying $# inputs of $folder"
exec "$target" -timeout=60 "$@"
