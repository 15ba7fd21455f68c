#!/usr/bin/env bash
# The AppStream metainfo passes appstreamcli's validation and describes the
# program honestly: nothing can be restored; its screenshot is checked in.
. "$(dirname "$0")/lib.sh"
need appstreamcli

info=$STOWBIN_SOURCE_DIR/share/metainfo/$app_id.metainfo.xml
check "appstreamcli validate --no-net accepts it" appstreamcli validate --no-net "$info"
check "the component is a desktop application" grep -q '<component type="desktop-application">' "$info"
check "its id is the application id" grep -q "<id>$app_id</id>" "$info"
check "it launches the desktop entry" \
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$info"
check "the summary says it cannot be restored" grep -Eq '<summary>.*(cannot|can never) be restored' "$info"
check "the description says nothing can be restored" grep -q 'nothing can ever be' "$info"
check "it has an OARS content rating" grep -Eq '<content_rating type="oars-1\.[01]"' "$info"
check "it has exactly one release" test "$(grep -c '<release ' "$info")" = 1
check "the release is version $STOWBIN_VERSION" grep -q "<release version=\"$STOWBIN_VERSION\"" "$info"
# The release, the changelog's top entry and the manual pages tell one story.
changelog=$STOWBIN_SOURCE_DIR/packaging/debian/changelog
changelog_version=$(sed -n '1s/^stowbin (\([^)]*\)).*/\1/p' "$changelog")
changelog_date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$changelog" | head -n 1)" +%F)
check "the release's version is the changelog's ($changelog_version)" \
    grep -q "<release version=\"$changelog_version\"" "$info"
check "the release's date is the changelog's ($changelog_date)" \
    grep -Eq "<release [^>]*date=\"$changelog_date\"" "$info"
for page in "$STOWBIN_SOURCE_DIR"/share/man/man1/*.1; do
    check "$(basename "$page") is dated $changelog_date, version $changelog_version" \
        grep -Eq "^\.TH [^ ]+ 1 $changelog_date \"Stowbin $changelog_version\"" "$page"
done
check "the metadata licence is CC0-1.0" grep -q '<metadata_license>CC0-1.0</metadata_license>' "$info"
check "the project licence is MIT" grep -q '<project_license>MIT</project_license>' "$info"

# The screenshot's image: its size as declared, and the picture checked in.
image=$(sed -n 's|.*<image type="source"[^>]*>\(.*\)</image>.*|\1|p' "$info")
declared=$(sed -n 's|.*<image type="source" width="\([0-9]*\)" height="\([0-9]*\)".*|\1x\2|p' "$info")
shot=$STOWBIN_SOURCE_DIR/share/screenshots/$(basename "$image")
check "there is one screenshot image" test "$(wc -w <<<"$image")" = 1
check "the screenshot $(basename "$image") is checked in" test -f "$shot"
check "the screenshot is $declared as declared" test "$(png_size "$shot")" = "$declared"
finish
