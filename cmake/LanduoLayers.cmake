# The layer check. Runs when configuring, so a forbidden link or include fails
# the build before anything is compiled. It reads one table: every library of
# the program, its layer and the tool it belongs to. The rules:
#   1. every library of the program stands in the table;
#   2. a library links only libraries of its own layer or of layers below it;
#   3. a tool's library never links a library of another tool;
#   4. nothing below the first window layer links Qt Widgets, directly or
#      through another library;
#   5. no library outside app/ includes a header of app/.
# A link that breaks rule 2 or 3 may stand as an exception only when it is
# listed below with the reason it is still there; an exception that no longer
# matches a link is reported so that it is removed.
# tests/cmake shows each rule failing on a deliberate violation.

# Layers, bottom up. WINDOWS_LAYER is the first layer that may use widgets.
set(LANDUO_LAYERS core formats books engine tool_cores windows tool_windows top)
set(LANDUO_WINDOWS_LAYER windows)

# layer         tool            libraries ("-": shared by every tool)
set(LANDUO_LAYER_TABLE
  "core         -               landuo_core"
  "formats      -               landuo_pdf landuo_ooxml landuo_ofd landuo_einvoice landuo_xlsx landuo_docx"
  "books        -               landuo_records landuo_state landuo_recognition"
  "engine       -               landuo_workbook"
  "tool_cores   batch           landuo_batch"
  "tool_cores   manual_entry    landuo_manual_entry_core"
  "tool_cores   reconciliation  landuo_reconciliation"
  "tool_cores   settlement      landuo_settlement_core landuo_reports"
  "tool_cores   classification  landuo_classification landuo_screening"
  "tool_cores   query           landuo_query"
  "tool_cores   pdf_editor      landuo_pdfedit_core"
  "windows      -               landuo_resources landuo_windows landuo_chart"
  "tool_windows manual_entry    landuo_manual_entry"
  "tool_windows reconciliation  landuo_reconciliation_gui"
  "tool_windows settlement      landuo_settlement_window landuo_report_flows"
  "tool_windows classification  landuo_classification_windows landuo_screening_windows"
  "tool_windows query           landuo_query_windows"
  "tool_windows pdf_editor      landuo_pdf_editor"
  "top          -               landuo_shared landuo_shell landuo_batch_gui landuo_cli_commands"
)

# Links that break the rules today, each with what has to move to end it.
set(LANDUO_LAYER_EXCEPTIONS)

# Every library a target links, directly or through others.
function(_landuo_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    _landuo_direct_links(${t} libs)
    list(APPEND todo ${libs})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# The libraries a target names in its own link lists.
function(_landuo_direct_links target out)
  get_target_property(type ${target} TYPE)
  set(props INTERFACE_LINK_LIBRARIES)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    list(APPEND props LINK_LIBRARIES)
  endif()
  set(result "")
  foreach(prop ${props})
    get_target_property(libs ${target} ${prop})
    if(libs)
      foreach(lib ${libs})
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        list(APPEND result ${lib})
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The app/ headers that one of the target's own sources includes.
function(_landuo_app_includes target out)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  set(found "")
  foreach(src ${sources})
    if(NOT IS_ABSOLUTE "${src}")
      set(src "${dir}/${src}")
    endif()
    if(src MATCHES "\\.(h|cpp)$" AND EXISTS "${src}")
      file(STRINGS "${src}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
      if(hits)
        list(APPEND found "${src}: ${hits}")
      endif()
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every library target defined in `dir` and the folders below it.
function(_landuo_libraries_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  set(result "")
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND result ${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _landuo_libraries_below(${sub} more)
    list(APPEND result ${more})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# landuo_check_layers(LAYERS layer... WINDOWS_LAYER layer TABLE row...
#                     [EXCEPTIONS "a -> b"...] [PROGRAM_DIRS dir...] [APP_DIR dir])
# Rows are "layer tool library..." with "-" for a library of no tool. Every
# library defined below PROGRAM_DIRS must stand in the table. Fails with the
# list of every broken rule.
function(landuo_check_layers)
  cmake_parse_arguments(ARG "" "WINDOWS_LAYER;APP_DIR" "LAYERS;TABLE;EXCEPTIONS;PROGRAM_DIRS" ${ARGN})
  set(errors "")

  list(FIND ARG_LAYERS "${ARG_WINDOWS_LAYER}" windows_rank)
  if(windows_rank LESS 0)
    message(FATAL_ERROR "Layer check: the windows layer ${ARG_WINDOWS_LAYER} is not among the layers")
  endif()

  # The table: rank and tool of each library.
  set(libraries "")
  foreach(row ${ARG_TABLE})
    separate_arguments(cells UNIX_COMMAND "${row}")
    list(POP_FRONT cells layer tool)
    list(FIND ARG_LAYERS "${layer}" rank)
    if(rank LESS 0)
      message(FATAL_ERROR "Layer check: the table names an unknown layer ${layer} (row \"${row}\")")
    endif()
    foreach(lib ${cells})
      if(NOT TARGET ${lib})
        list(APPEND errors "${lib} stands in the table but no such library exists")
        continue()
      endif()
      list(APPEND libraries ${lib})
      set(rank_${lib} ${rank})
      set(layer_${lib} ${layer})
      set(tool_${lib} ${tool})
    endforeach()
  endforeach()

  # Rule 1: the table is complete.
  foreach(dir ${ARG_PROGRAM_DIRS})
    _landuo_libraries_below(${dir} defined)
    foreach(lib ${defined})
      if(NOT lib IN_LIST libraries)
        list(APPEND errors "${lib} is not in the layer table (cmake/LanduoLayers.cmake): give it its layer and tool")
      endif()
    endforeach()
  endforeach()

  set(used_exceptions "")
  foreach(lib ${libraries})
    _landuo_direct_links(${lib} links)
    foreach(dep ${links})
      if(NOT dep IN_LIST libraries)
        continue()
      endif()
      set(broken "")
      # Rule 2: downwards only.
      if(rank_${dep} GREATER rank_${lib})
        set(broken "${lib} (${layer_${lib}}) links ${dep} of the higher layer ${layer_${dep}}")
      # Rule 3: no tool links another tool.
      elseif(NOT tool_${lib} STREQUAL "-" AND NOT tool_${dep} STREQUAL "-"
             AND NOT tool_${lib} STREQUAL tool_${dep})
        set(broken "${lib} of the tool ${tool_${lib}} links ${dep} of the tool ${tool_${dep}}")
      endif()
      if(broken)
        if("${lib} -> ${dep}" IN_LIST ARG_EXCEPTIONS)
          list(APPEND used_exceptions "${lib} -> ${dep}")
        else()
          list(APPEND errors "${broken}")
        endif()
      endif()
    endforeach()

    # Rule 4: no widgets below the windows.
    if(rank_${lib} LESS windows_rank)
      _landuo_link_closure(${lib} closure)
      if("Qt5::Widgets" IN_LIST closure)
        list(APPEND errors "${lib} is below the windows but links Qt Widgets")
      endif()
    endif()

    # Rule 5: app/ is on top; nothing else reaches into it.
    get_target_property(dir ${lib} SOURCE_DIR)
    string(FIND "${dir}/" "${ARG_APP_DIR}/" in_app)
    if(ARG_APP_DIR AND NOT in_app EQUAL 0)
      _landuo_app_includes(${lib} hits)
      foreach(hit ${hits})
        list(APPEND errors "${lib} includes a header of app/: ${hit}")
      endforeach()
    endif()
  endforeach()

  foreach(exception ${ARG_EXCEPTIONS})
    if(NOT exception IN_LIST used_exceptions)
      message(WARNING "Layer check: the exception \"${exception}\" matches no forbidden link any more; "
                      "remove it from cmake/LanduoLayers.cmake")
    endif()
  endforeach()

  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Layer check failed:\n  ${text}")
  endif()
endfunction()
