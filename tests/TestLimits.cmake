# Read by ctest, not by the configure step: ctest includes it when it reads
# the tests (tests/CMakeLists.txt hands it to every test program's property
# file), so that a test's time limit is measured against the machine as the
# run finds it. varlo_scaled_limit(SECONDS PACE OUT) gives SECONDS times
# the tests' slowness, the factor the tests' own waits scale their bounds
# by (testsupport::Slowness(), `patience` in tests/e2e/harness.sh): the
# build's pace times the one-minute load average over the processors when
# above 1, clamped to 1..16. The load is read once, when ctest starts; as
# the one-minute average lags behind a load that has just risen (the
# builds of a test command's other stages), the tasks running at that
# moment count when they are more.
if(NOT DEFINED VARLO_LOAD_PERCENT)
  set(VARLO_LOAD_PERCENT 100)
  if(EXISTS /proc/loadavg)
    file(READ /proc/loadavg loadavg)
    if(loadavg MATCHES "^([0-9]+)\\.([0-9])([0-9]) [^ ]+ [^ ]+ ([0-9]+)/")
      math(EXPR load "${CMAKE_MATCH_1} * 100 + ${CMAKE_MATCH_2} * 10 + ${CMAKE_MATCH_3}")
      math(EXPR running "${CMAKE_MATCH_4} * 100")
      if(running GREATER load)
        set(load ${running})
      endif()
      cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
      if(cores GREATER 0)
        math(EXPR share "${load} / ${cores}")
        if(share GREATER 100)
          set(VARLO_LOAD_PERCENT ${share})
        endif()
      endif()
    endif()
  endif()
endif()

function(varlo_scaled_limit seconds pace out)
  math(EXPR percent "${pace} * ${VARLO_LOAD_PERCENT}")
  if(percent LESS 100)
    set(percent 100)
  elseif(percent GREATER 1600)
    set(percent 1600)
  endif()
  math(EXPR limit "${seconds} * ${percent} / 100")
  set(${out} ${limit} PARENT_SCOPE)
endfunction()
