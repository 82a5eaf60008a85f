# Tests of the render unit.
