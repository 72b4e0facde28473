# forms_tests
add_project_test(test_forms test_forms.cpp LIBS display)
