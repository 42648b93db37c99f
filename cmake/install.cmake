# Install rules, also those of the Debian package (debian/, which installs
# with the prefix /usr and adds the changelog, the copyright file and the
# lintian overrides).
#
# `cmake --install` picks the layout by the prefix it installs to, so that
# `--prefix` given at install time decides:
#   fhs     the program in PREFIX/lib/qthcalc, the samples in PREFIX/share/qthcalc,
#           PREFIX/bin/qthcalc a start script that gives every user a program
#           folder of their own; manual page and documents under PREFIX/share.
#   folder  PREFIX is the program folder: the program, the samples (where no
#           file of that name is there yet) and man/man1/qthcalc.1.
# "auto" takes fhs for the prefixes /usr and /usr/local, folder for any other.

set(QTH_INSTALL_LAYOUT auto CACHE STRING
    "Install layout: auto (fhs for the prefixes /usr and /usr/local), fhs or folder")
set_property(CACHE QTH_INSTALL_LAYOUT PROPERTY STRINGS auto fhs folder)
if(NOT QTH_INSTALL_LAYOUT MATCHES "^(auto|fhs|folder)$")
  message(FATAL_ERROR "QTH_INSTALL_LAYOUT is \"${QTH_INSTALL_LAYOUT}\"; use auto, fhs or folder")
endif()
# Configure-time values for the install code below.
install(CODE "
  set(qth_layout \"${QTH_INSTALL_LAYOUT}\")
  set(qth_source \"${CMAKE_CURRENT_SOURCE_DIR}\")
  set(qth_stage \"${CMAKE_CURRENT_BINARY_DIR}/install-stage\")
  set(qth_program \"$<TARGET_FILE:qthcalc>\")
  set(qth_manual \"${CMAKE_CURRENT_BINARY_DIR}/qthcalc.1\")
  set(qth_strip \"${CMAKE_STRIP}\")
  set(qth_epoch \"${QTH_SOURCE_DATE_EPOCH}\")
")

install(CODE [[
  string(REGEX REPLACE "(.)/+$" "\\1" qth_prefix "${CMAKE_INSTALL_PREFIX}")
  if(qth_layout STREQUAL "auto")
    if(qth_prefix MATCHES "^/usr(/local)?$")
      set(qth_layout fhs)
    else()
      set(qth_layout folder)
    endif()
  endif()
  message(STATUS "Layout: ${qth_layout} (QTH_INSTALL_LAYOUT)")
  set(qth_exec_mode OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  set(qth_file_mode OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

  # qth_make_dirs(DIR...): makes each folder DIR (below DESTDIR) and those
  # above it, each with mode 0755 whatever the umask of the install: under
  # umask 077 no one else could start the program otherwise. Without
  # DESTDIR, folders that are there keep their mode; below DESTDIR (a
  # package's staging area) every folder on the way gets it.
  function(qth_make_dirs)
    string(REGEX REPLACE "/+$" "" root "$ENV{DESTDIR}")
    foreach(dir IN LISTS ARGN)
      set(path "${root}${dir}")
      set(made "")
      while(NOT path STREQUAL root AND NOT path STREQUAL "" AND NOT path STREQUAL "/"
            AND (NOT root STREQUAL "" OR NOT EXISTS "${path}"))
        list(PREPEND made "${path}")
        get_filename_component(path "${path}" DIRECTORY)
      endwhile()
      foreach(new IN LISTS made)
        file(MAKE_DIRECTORY "${new}")
        file(CHMOD "${new}" PERMISSIONS ${qth_exec_mode})
      endforeach()
    endforeach()
  endfunction()

  # qth_date_files(FILE...): the installed files (under DESTDIR) get the
  # date of the sources, so that two builds of them do not differ.
  function(qth_date_files)
    if(qth_epoch)
      list(TRANSFORM ARGN PREPEND "$ENV{DESTDIR}")
      execute_process(COMMAND touch -h -d "@${qth_epoch}" ${ARGN})
    endif()
  endfunction()

  # qth_strip_installed(FILE): strips FILE under DESTDIR when the install
  # asks for it (`--strip`).
  function(qth_strip_installed file)
    if(CMAKE_INSTALL_DO_STRIP AND qth_strip)
      execute_process(COMMAND "${qth_strip}" --strip-unneeded --remove-section=.comment
                              --remove-section=.note "$ENV{DESTDIR}${file}"
                      RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "strip failed on $ENV{DESTDIR}${file}")
      endif()
    endif()
  endfunction()

  if(qth_layout STREQUAL "fhs")
    # Files made for this install are staged in a folder of their own for
    # each destination, so that two installs at once cannot mix them.
    string(SHA1 qth_key "$ENV{DESTDIR}|${qth_prefix}")
    set(stage "${qth_stage}/${qth_key}")
    file(REMOVE_RECURSE "${stage}")
    file(MAKE_DIRECTORY "${stage}/bin" "${stage}/man" "${stage}/doc")

    set(libdir "${qth_prefix}/lib/qthcalc")
    set(sharedir "${qth_prefix}/share/qthcalc")
    qth_make_dirs("${libdir}" "${qth_prefix}/bin" "${sharedir}" "${qth_prefix}/share/man/man1"
                  "${qth_prefix}/share/doc/qthcalc")
    file(INSTALL "${qth_program}" DESTINATION "${libdir}" FILE_PERMISSIONS ${qth_exec_mode})
    qth_strip_installed("${libdir}/qthcalc")

    # The start script knows where this install put the program; the paths
    # stand in single quotes there.
    file(READ "${qth_source}/packaging/qthcalc.in" script)
    foreach(pair "QTH_PROGRAM=${libdir}/qthcalc" "QTH_SAMPLES=${sharedir}")
      string(REGEX MATCH "^[A-Z_]+" key "${pair}")
      string(REGEX REPLACE "^[A-Z_]+=" "" value "${pair}")
      string(REPLACE "'" "'\\''" value "${value}")
      string(REPLACE "@${key}@" "${value}" script "${script}")
    endforeach()
    file(WRITE "${stage}/bin/qthcalc" "${script}")
    file(INSTALL "${stage}/bin/qthcalc" DESTINATION "${qth_prefix}/bin"
         FILE_PERMISSIONS ${qth_exec_mode})

    file(INSTALL "${qth_source}/data/relais.dat" "${qth_source}/data/digi.dat"
         "${qth_source}/data/kanal.txt" DESTINATION "${sharedir}" FILE_PERMISSIONS ${qth_file_mode})

    # Compressed without name and time stamp, so the package is reproducible.
    foreach(pair "man/qthcalc.1.gz=${qth_manual}" "doc/README.md.gz=${qth_source}/README.md"
                 "doc/file-formats.md.gz=${qth_source}/docs/file-formats.md")
      string(REGEX MATCH "^[^=]+" to "${pair}")
      string(REGEX REPLACE "^[^=]+=" "" from "${pair}")
      execute_process(COMMAND gzip -n -9 -c "${from}" OUTPUT_FILE "${stage}/${to}"
                      RESULT_VARIABLE rc)
      if(NOT rc EQUAL 0)
        message(FATAL_ERROR "gzip failed on ${from}")
      endif()
    endforeach()
    file(INSTALL "${stage}/man/qthcalc.1.gz" DESTINATION "${qth_prefix}/share/man/man1"
         FILE_PERMISSIONS ${qth_file_mode})
    file(INSTALL "${stage}/doc/README.md.gz" "${stage}/doc/file-formats.md.gz"
         DESTINATION "${qth_prefix}/share/doc/qthcalc" FILE_PERMISSIONS ${qth_file_mode})
    file(REMOVE_RECURSE "${stage}")
    qth_date_files("${libdir}/qthcalc" "${qth_prefix}/bin/qthcalc" "${sharedir}/relais.dat"
                   "${sharedir}/digi.dat" "${sharedir}/kanal.txt"
                   "${qth_prefix}/share/man/man1/qthcalc.1.gz"
                   "${qth_prefix}/share/doc/qthcalc/README.md.gz"
                   "${qth_prefix}/share/doc/qthcalc/file-formats.md.gz")
  else()
    qth_make_dirs("${qth_prefix}/man/man1")
    file(INSTALL "${qth_program}" DESTINATION "${qth_prefix}" FILE_PERMISSIONS ${qth_exec_mode})
    qth_strip_installed("${qth_prefix}/qthcalc")
    file(INSTALL "${qth_manual}" DESTINATION "${qth_prefix}/man/man1"
         FILE_PERMISSIONS ${qth_file_mode})
    # The user's own lists and channel table are never replaced.
    foreach(sample relais.dat digi.dat kanal.txt)
      set(dest "$ENV{DESTDIR}${qth_prefix}/${sample}")
      if(EXISTS "${dest}")
        message(STATUS "Kept: ${dest}")
      else()
        file(INSTALL "${qth_source}/data/${sample}" DESTINATION "${qth_prefix}"
             FILE_PERMISSIONS ${qth_file_mode})
      endif()
    endforeach()
  endif()
]])
