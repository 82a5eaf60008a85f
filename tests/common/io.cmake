# Tests of the io unit.
