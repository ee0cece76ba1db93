# kestrel_own_display(TARGET): every run of the test program TARGET gets an X server of its own
# (tests/support/own-display.sh), so tests that show windows, take the focus or open modal dialogs
# can run in parallel without taking the focus from each other. gtest_discover_tests starts the
# tests through this launcher.
function(kestrel_own_display target)
    set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tests/support/own-display.sh)
endfunction()
