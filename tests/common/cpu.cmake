# Tests of the cpu unit.
