#!/bin/sh
# Packages android/'s manifest, resources and a host build's assets with Debian's
# aapt, as Gradle would, and checks what a store and a device read from the package:
#   apk-check.sh BUILD_DIR
# The package has no code (no classes.dex, no native library) and is not signed:
# that needs the Android SDK and NDK (docs/android.md). Android 10's framework
# resources (android-framework-res) stand in for the SDK's android.jar.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
app="$root/android/app"
framework=/usr/share/android-framework-res/framework-res.apk
work="$build/apk-check"
rm -rf "$work"
mkdir -p "$work/assets"

# What Gradle puts into the manifest, read from the one place it is written.
gradle_value() {
    sed -n "s/^ *$1 *\"*\([^\"]*\)\"*\$/\1/p" "$app/build.gradle" | head -n 1
}
package=$(gradle_value namespace)
min_sdk=$(gradle_value minSdk)
target_sdk=$(gradle_value targetSdk)
version_code=$(gradle_value versionCode)
version_name=$(gradle_value versionName)
sed "s|<manifest |<manifest package=\"$package\" |" "$app/src/main/AndroidManifest.xml" \
    >"$work/AndroidManifest.xml"

cp -R "$build/bin/assets/." "$work/assets/"
cp /etc/ssl/certs/ca-certificates.crt "$work/assets/cacert.pem"

aapt package -f -M "$work/AndroidManifest.xml" -S "$app/src/main/res" -A "$work/assets" \
    -I "$framework" --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
    --version-code "$version_code" --version-name "$version_name" \
    -F "$work/snugglevale-unsigned-nocode.apk"
aapt dump badging "$work/snugglevale-unsigned-nocode.apk" >"$work/badging.txt"
aapt list "$work/snugglevale-unsigned-nocode.apk" >"$work/contents.txt"

failed=0
expect() {
    if grep -q -- "$1" "$work/badging.txt"; then :; else
        echo "apk-check: the package does not say: $1" >&2
        failed=1
    fi
}
refuse() {
    if grep -q -- "$1" "$work/badging.txt"; then
        echo "apk-check: the package must not say: $1" >&2
        failed=1
    fi
}
expect "^package: name='com.pebbleloom.snugglevale' versionCode='$version_code' versionName='$version_name'"
expect "^sdkVersion:'24'"
expect "^targetSdkVersion:'$target_sdk'"
expect "^application-label:'Snugglevale'"
expect "^application: label='Snugglevale' icon='res/mipmap-anydpi-v26/ic_launcher.xml'"
expect "^launchable-activity: name='com.pebbleloom.snugglevale.AppActivity'"
expect "^uses-permission: name='android.permission.INTERNET'"
expect "^uses-permission: name='android.permission.WRITE_EXTERNAL_STORAGE' maxSdkVersion='28'"
expect "uses-implied-feature: name='android.hardware.screen.landscape'"
refuse "AD_ID"
refuse "READ_PHONE_STATE"
refuse "android.hardware.screen.portrait"
refuse "^uses-permission: name='android.permission.WRITE_EXTERNAL_STORAGE'\$"

# Every asset the manifest lists, and the CA bundle, are in the package.
listed=$(grep -c '^[0-9]' "$build/bin/assets/assets.manifest")
packed=$(grep -c '^assets/' "$work/contents.txt")
for file in assets/assets.manifest assets/cacert.pem; do
    grep -qx "$file" "$work/contents.txt" || { echo "apk-check: $file is not packaged" >&2; failed=1; }
done
# The listed files, the manifest itself and the CA bundle.
if [ "$packed" -ne $((listed + 2)) ]; then
    echo "apk-check: $packed assets packaged, $listed listed in assets.manifest" >&2
    failed=1
fi
[ "$failed" -eq 0 ] || { cat "$work/badging.txt" >&2; exit 1; }
echo "apk-check: $package packaged with $packed assets (unsigned, no code); badging as expected"
