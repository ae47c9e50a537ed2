#!/bin/sh
# Packages android/'s manifest, resources and a host build's assets with Debian's
# aapt, as Gradle would, aligns and signs the package (a throwaway key made here),
# and checks what a store and a device read from it:
#   apk-check.sh BUILD_DIR
# The package has no code (no classes.dex, no native library): that needs the
# Android SDK and NDK (docs/android.md). Android 10's framework resources
# (android-framework-res) stand in for the SDK's android.jar; the manifest's newer
# attributes, which they do not know, are checked in the manifest itself.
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
manifest="$app/src/main/AndroidManifest.xml"
python3 "$root/tools/dev/manifest-attributes.py" "$manifest"
# Attributes of Android 11 and later are unknown to aapt's framework resources:
# checked above, they are left out of the copy it packages.
sed -e "s|<manifest |<manifest package=\"$package\" |" \
    -e "/android:enableOnBackInvokedCallback=/d" "$manifest" >"$work/AndroidManifest.xml"

cp -R "$build/bin/assets/." "$work/assets/"
cp /etc/ssl/certs/ca-certificates.crt "$work/assets/cacert.pem"

aapt package -f -M "$work/AndroidManifest.xml" -S "$app/src/main/res" -A "$work/assets" \
    -I "$framework" --min-sdk-version "$min_sdk" --target-sdk-version "$target_sdk" \
    --version-code "$version_code" --version-name "$version_name" \
    -F "$work/snugglevale-unsigned-nocode.apk"

# Aligned, then signed (v2 and v3; v1 is for Android 6 and older) with a key made
# for this run only and removed with it; then checked as a device and Play would.
apk="$work/snugglevale-nocode.apk"
zipalign -f -p 4 "$work/snugglevale-unsigned-nocode.apk" "$work/aligned.apk"
key_pass=$(head -c 18 /dev/urandom | base64)
export key_pass
keytool -genkeypair -keystore "$work/throwaway.p12" -storetype PKCS12 -alias throwaway \
    -storepass:env key_pass -keyalg RSA -keysize 2048 -validity 1 -dname "CN=throwaway" \
    >"$work/keytool.log" 2>&1 || { cat "$work/keytool.log" >&2; exit 1; }
apksigner sign --ks "$work/throwaway.p12" --ks-key-alias throwaway --ks-pass env:key_pass \
    --min-sdk-version "$min_sdk" --out "$apk" "$work/aligned.apk"
rm -f "$work/throwaway.p12"
apksigner verify --verbose --min-sdk-version "$min_sdk" "$apk" >"$work/verify.txt"
zipalign -c -p 4 "$apk"
# What zipalign -c -P 16 4 checks (16 KB pages for stored libraries); Debian's predates -P.
python3 "$root/tools/dev/zip-pages.py" "$apk"

aapt dump badging "$apk" >"$work/badging.txt"
aapt list "$apk" >"$work/contents.txt"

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

for scheme in "v2 scheme (APK Signature Scheme v2)" "v3 scheme (APK Signature Scheme v3)"; do
    grep -qx "Verified using $scheme: true" "$work/verify.txt" ||
        { echo "apk-check: the package is not signed with the $scheme" >&2; failed=1; }
done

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
echo "apk-check: $package packaged with $packed assets (no code), aligned and signed; badging and manifest as expected"
