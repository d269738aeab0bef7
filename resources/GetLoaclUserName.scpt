#!/bin/sh
# Prints the login name of the user running the program.
id -un 2>/dev/null || printf '%s\n' "${USER:-}"
