#!/usr/bin/env bash
# The logout of logout.test.sh with the program built with the sanitizers: no report, ever.
# e2e-sanitized: only
LOGOUT_RUNS=${LOGOUT_RUNS:-4} source "$(dirname "$0")/logout.test.sh"
