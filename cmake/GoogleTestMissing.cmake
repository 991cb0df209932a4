# The test that stands for the unit tests when GoogleTest was not found: a test
# run without them must not pass.
message(FATAL_ERROR "the unit tests need GoogleTest, which was not found: install the "
                    "Debian package libgtest-dev and configure again")
