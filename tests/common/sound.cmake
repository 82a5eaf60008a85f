# Tests of the sound unit.
