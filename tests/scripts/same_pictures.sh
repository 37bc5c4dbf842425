#!/bin/sh
# The pictures of two builds agree to the byte:
#   same_pictures.sh REFERENCE OURS FOLDER...
# compares REFERENCE/FOLDER with OURS/FOLDER for each FOLDER: the same files,
# each with the same bytes. Exit 77 (skipped) when the reference has not drawn
# them yet.
set -eu
reference=$1
ours=$2
shift 2

for folder in "$@"; do
    if [ ! -d "$reference/$folder" ]; then
        echo "no pictures in $reference/$folder: run the reference build's storyboard first"
        exit 77
    fi
done
status=0
count=0
for folder in "$@"; do
    if [ ! -d "$ours/$folder" ]; then
        echo "missing folder $ours/$folder"
        status=1
        continue
    fi
    for name in $( (ls "$reference/$folder"; ls "$ours/$folder") | sort -u); do
        a="$reference/$folder/$name"
        b="$ours/$folder/$name"
        if [ ! -e "$a" ]; then
            echo "$folder/$name: only in $ours"
            status=1
        elif [ ! -e "$b" ]; then
            echo "$folder/$name: only in $reference"
            status=1
        elif ! cmp -s "$a" "$b"; then
            echo "$folder/$name: differs"
            status=1
        else
            count=$((count + 1))
        fi
    done
done
[ "$status" -eq 0 ] && echo "same_pictures: $count pictures the same to the byte"
exit "$status"
