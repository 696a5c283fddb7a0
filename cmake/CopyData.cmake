# Copies the shipped data folder beside the executables; a checkout without
# data files yet builds all the same.
#   cmake -DSRC=<data folder> -DDST=<runtime folder> -P CopyData.cmake
if(EXISTS "${SRC}")
  file(COPY "${SRC}/" DESTINATION "${DST}")
endif()
