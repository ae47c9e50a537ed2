#!/bin/sh
# Runs the app's Java on a desktop JVM: android/'s sources and a check's main
# class, compiled against the runnable stand-ins of tests/data/android-run, which
# take the place of the declarations of the same name in tests/data/android-stubs.
#   android-java-run.sh JAVAC JAVA WORK_DIR MAIN_CLASS
set -eu
javac=$1 java=$2 work=$3 main=$4
root=$(cd "$(dirname "$0")/../.." && pwd)
stubs="$root/tests/data/android-stubs"
run="$root/tests/data/android-run"
rm -rf "$work"
mkdir -p "$work/classes"
(cd "$run" && find . -name '*.java') | sed 's|^\./||' | sort >"$work/replaced"
(cd "$stubs" && find . -name '*.java') | sed 's|^\./||' | sort | comm -23 - "$work/replaced" |
    sed "s|^|$stubs/|" >"$work/sources"
find "$run" "$root/android/app/src/main/java" -name '*.java' >>"$work/sources"
"$javac" -Xlint:all -Werror -d "$work/classes" @"$work/sources"
"$java" -cp "$work/classes" "$main"
