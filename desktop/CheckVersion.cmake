# The newest release of the metainfo and the version of every man page are the project's.
#   cmake -DVERSION=<x.y.z> -DDIR=<desktop folder> -DAPP_ID=<id> -P CheckVersion.cmake
file(READ ${DIR}/${APP_ID}.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" found "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the metainfo's newest release is '${CMAKE_MATCH_1}', the project is ${VERSION}")
endif()
file(GLOB pages ${DIR}/man/*.1)
foreach(page IN LISTS pages)
  file(STRINGS ${page} th REGEX "^\\.TH ")
  if(NOT th MATCHES "\"Quillon Kestrelix ${VERSION}\"")
    message(FATAL_ERROR "${page}: the .TH line does not name version ${VERSION}: ${th}")
  endif()
endforeach()
