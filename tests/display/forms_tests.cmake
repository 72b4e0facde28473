# forms_tests
