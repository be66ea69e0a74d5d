# What the command files share: they work in their own folder, and find the machine's files under
# VELNOR_MACHINE, each name matched without regard to letter case (the exact name first).
cd "$(dirname "$0")" || exit 1
machine=${VELNOR_MACHINE:-$HOME/.local/share/velnor/machine}

# find_name FOLDER NAME: the path of NAME in FOLDER, in whatever letter case it is stored.
find_name() {
    if [ -e "$1/$2" ]; then
        printf '%s\n' "$1/$2"
        return 0
    fi
    want=$(printf '%s' "$2" | tr '[:lower:]' '[:upper:]')
    for found in "$1"/*; do
        [ -e "$found" ] || continue
        if [ "$(printf '%s' "${found##*/}" | tr '[:lower:]' '[:upper:]')" = "$want" ]; then
            printf '%s\n' "$found"
            return 0
        fi
    done
    return 1
}

# One line with a CR LF end, appended to a file of this folder.
append_line() {
    printf '%s\r\n' "$2" >> "$1"
}
