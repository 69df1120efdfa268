# The English texts: translations/lockdesk_<language>.ts -> lockdesk_<language>.qm beside
# the program (and installed with it). Chinese is the source language of the code.
# `cmake --build <dir> --target update_translations` refreshes the .ts files from the sources.
file(GLOB LD_TS_FILES ${CMAKE_SOURCE_DIR}/translations/*.ts)
file(GLOB_RECURSE LD_TR_SOURCES ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.ui)
set_source_files_properties(${LD_TS_FILES} PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/src/app)
qt_add_translations(lockdesk
  TS_FILES ${LD_TS_FILES}
  SOURCES ${LD_TR_SOURCES}
  LUPDATE_OPTIONS -no-obsolete -locations none
  QM_FILES_OUTPUT_VARIABLE LD_QM_FILES)
install(FILES ${LD_QM_FILES} DESTINATION share/lockdesk/translations)
set(LD_QM_DIR ${CMAKE_BINARY_DIR}/src/app CACHE INTERNAL "folder of the built .qm files")
