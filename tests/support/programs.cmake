# Programs the integration tests use to drive others.
if(NOT UNIT_TESTS_ONLY)
  add_executable(send_close_request send_close_request.cpp)
  target_link_libraries(send_close_request PRIVATE platform_x11_test_support)
endif()
