#!/usr/bin/env bash
# Checks the user guide in docs/help: every relative link and image leads to
# a file that exists and, for a link with #name, to an anchor of that name in
# it; every page can be reached from index.html; nothing needs the network
# or a script. Prints each fault and exits 1 when there is any.
set -euo pipefail
cd "$(dirname "$0")/../docs/help"

faults=0
fault() { echo "check-help-links: $*" >&2; faults=$((faults + 1)); }

# The values of one attribute (href or src) in a page, one per line.
attribute_values() {
    grep -o "$2=\"[^\"]*\"" "$1" | sed "s/^$2=\"//; s/\"\$//" || true
}

# The anchor names a page defines, by <a name="..."> or id="...".
anchors_of() {
    { grep -o '<a name="[^"]*"' "$1" | sed 's/^<a name="//; s/"$//'
      grep -o ' id="[^"]*"' "$1" | sed 's/^ id="//; s/"$//'; } || true
}

pages=(*.html)
[ -f index.html ] || fault "index.html is missing"

for page in "${pages[@]}"; do
    grep -qi '<script' "$page" && fault "$page: has a script"
    grep -qi 'javascript:' "$page" && fault "$page: has a javascript: link"
    grep -qi '<title>' "$page" || fault "$page: has no title"
    for attribute in href src; do
        while IFS= read -r target; do
            [ -n "$target" ] || { fault "$page: empty $attribute"; continue; }
            case "$target" in
                *://*|mailto:*) fault "$page: external link $target"; continue ;;
            esac
            file=${target%%#*}
            name=""
            [[ "$target" == *"#"* ]] && name=${target#*#}
            [ -n "$file" ] || file=$page
            if [ ! -f "$file" ]; then
                fault "$page: $target: no file $file"
                continue
            fi
            if [ -n "$name" ] && ! anchors_of "$file" | grep -qxF -- "$name"; then
                fault "$page: $target: no anchor \"$name\" in $file"
            fi
        done < <(attribute_values "$page" "$attribute")
    done
done

# Reachability: follow the links out of index.html.
declare -A reached=([index.html]=1)
queue=(index.html)
while [ ${#queue[@]} -gt 0 ]; do
    page=${queue[0]}
    queue=("${queue[@]:1}")
    while IFS= read -r target; do
        file=${target%%#*}
        [[ "$file" == *.html && -f "$file" ]] || continue
        if [ -z "${reached[$file]:-}" ]; then
            reached[$file]=1
            queue+=("$file")
        fi
    done < <(attribute_values "$page" href)
done
for page in "${pages[@]}"; do
    [ -n "${reached[$page]:-}" ] || fault "$page: cannot be reached from index.html"
done

if [ "$faults" -gt 0 ]; then
    echo "check-help-links: $faults fault(s)" >&2
    exit 1
fi
echo "check-help-links: ${#pages[@]} pages, every link resolves"
