# Tests of the cart unit.
