# Time limits of single tests, read by ctest after the discovered tests: a test that
# must finish within minutes fails when it takes longer instead of running on.
set_tests_properties(UndoSessionTest.LargeArrayIsUndoneRedoneAndRolledBack PROPERTIES TIMEOUT 240)
