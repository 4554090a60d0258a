# Fails when an include points the wrong way between lf-core's folders, when lf-core includes
# anything of the application, or when code outside app/platform/gtk includes GTK or WebKit.
# Run as `cmake -DSOURCE_DIR=<repository> -P check_layers.cmake`.

cmake_minimum_required(VERSION 3.25)

# Each lf-core folder and the folders it may include (besides itself).
set(allowed_util "")
set(allowed_json "util")
set(allowed_model "json;util")
set(allowed_system "util")
set(allowed_engine "model;json;util")
set(allowed_store "model;json;util")
set(allowed_net "util")
set(allowed_lighting "net;engine;model;json;util")
set(allowed_library "store;engine;model;json;util")
set(allowed_online "json;util")
set(allowed_update "online;json;util")
set(allowed_account "store;model;json;util")
set(allowed_services "online;account;update;store;model;json;util")

set(core_dir "${SOURCE_DIR}/lf-core/src")
set(failures "")

file(GLOB core_folders RELATIVE "${core_dir}" "${core_dir}/*")
foreach(folder IN LISTS core_folders)
  if(NOT IS_DIRECTORY "${core_dir}/${folder}")
    continue()
  endif()
  if(NOT DEFINED allowed_${folder})
    list(APPEND failures "lf-core/src/${folder}: a folder with no layer rule in cmake/check_layers.cmake")
    continue()
  endif()
  set(allowed ${allowed_${folder}} ${folder})
  file(GLOB_RECURSE sources "${core_dir}/${folder}/*.h" "${core_dir}/${folder}/*.cpp")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" target "${line}")
      string(REGEX MATCH "^[^/]+" target_folder "${target}")
      if(target STREQUAL target_folder OR NOT target_folder IN_LIST allowed)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
        list(JOIN allowed ", " allowed_text)
        list(APPEND failures "${shown}: includes \"${target}\"; ${folder}/ may include only ${allowed_text}")
      endif()
    endforeach()
  endforeach()
endforeach()

# GTK, GDK and WebKit headers belong to the GTK backend alone.
file(GLOB_RECURSE all_sources "${SOURCE_DIR}/lf-core/*.h" "${SOURCE_DIR}/lf-core/*.cpp"
  "${SOURCE_DIR}/app/*.h" "${SOURCE_DIR}/app/*.cpp")
foreach(source IN LISTS all_sources)
  if(source MATCHES "^${SOURCE_DIR}/app/platform/gtk/" OR source MATCHES "^${SOURCE_DIR}/app/tests/gtk_")
    continue()
  endif()
  file(STRINGS "${source}" toolkit_includes
    REGEX "^[ \t]*#[ \t]*include[ \t]*<(gtk/|gdk/|webkit2/|libayatana-appindicator/)")
  if(toolkit_includes)
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
    list(APPEND failures "${shown}: includes GTK or WebKit outside app/platform/gtk")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n  " shown)
  message(FATAL_ERROR "Layer rules broken:\n  ${shown}")
endif()
