# Lists the dynamic symbols the shared library defines and compares them with
# the twelve exports of the public header.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
  # "address type name"; only code and data symbols count, not the ELF markers.
  if(line MATCHES "^[0-9a-fA-F]+ [TDBRVW] ([^ ]+)$")
    list(APPEND found ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT found)
set(expected free_result zarnith zn_api_version zn_build_info zn_check_seed zn_describe_seed
    zn_last_error zn_predict_start zn_search_cancel zn_search_free zn_search_poll zn_search_start)
list(SORT expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "exported symbols differ:\n  found:    ${found}\n  expected: ${expected}")
endif()
