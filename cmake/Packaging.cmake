# Install rules (cmake --install) and the two Debian packages CPack makes of them (scripts/package):
# "swishvale", the game with its menu entry, icons, metainfo and man page, and "swishvale-relay", the
# server with its score verifier (swishvale-verify), systemd unit, configuration file and man pages.
include(GNUInstallDirs)

set(SWISH_HOMEPAGE "https://swishvale.org" CACHE STRING "The project's web address, named by the packages")
set(SWISH_MAINTAINER "The Swishvale developers <maintainers@swishvale.org>" CACHE STRING "The packages' maintainer")
# A package leans on fonts-dejavu-core for the fonts instead of carrying copies of them.
option(SWISH_INSTALL_FONT_LINKS "Install links to the system's DejaVu fonts instead of copies" OFF)
# Debian keeps games in /usr/games; an install elsewhere (a home folder) keeps the game in bin.
set(SWISH_GAME_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Folder of the prefix the game's program goes to")

set(_packaging ${PROJECT_SOURCE_DIR}/packaging)
set(_generated ${CMAKE_BINARY_DIR}/packaging)
set(_appId org.swishvale.Swishvale)
string(TIMESTAMP SWISH_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP SWISH_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CPACK_PACKAGE_CONTACT "${SWISH_MAINTAINER}")

# The game.
install(TARGETS swishvale RUNTIME DESTINATION ${SWISH_GAME_BINDIR} COMPONENT game)
foreach(font DejaVuSans-Bold.ttf DejaVuSans.ttf)
  if(SWISH_INSTALL_FONT_LINKS)
    # Relative, so the link holds inside any root the package is unpacked into.
    install(CODE "set(_fonts \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/swishvale/fonts\")
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${_fonts}\")
      file(RELATIVE_PATH _link \"\${_fonts}\" ${SWISH_FONT_SOURCE_DIR}/${font})
      file(CREATE_LINK \"\${_link}\" \"\$ENV{DESTDIR}\${_fonts}/${font}\" SYMBOLIC)"
      COMPONENT game)
  else()
    install(FILES ${CMAKE_BINARY_DIR}/assets/fonts/${font} DESTINATION ${CMAKE_INSTALL_DATADIR}/swishvale/fonts COMPONENT game)
  endif()
endforeach()
add_custom_command(OUTPUT ${_generated}/icons/512x512/apps/swishvale.png
  COMMAND swishvale-icons ${_generated}/icons
  DEPENDS swishvale-icons
  COMMENT "Drawing the game's icons")
configure_file(${_packaging}/${_appId}.metainfo.xml.in ${_generated}/${_appId}.metainfo.xml @ONLY)
install(DIRECTORY ${_generated}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor COMPONENT game)
install(FILES ${_packaging}/${_appId}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT game)
install(FILES ${_generated}/${_appId}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)

# The server. Its unit and configuration sit where a system's service manager looks, whatever the prefix.
install(TARGETS swishvale-relay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT relay)
# The score verifier the services run beside the relay (the relay finds it in its own folder): it plays
# a score's replay with the game's simulation, which the relay cannot link.
install(TARGETS swishvale-verify RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT relay)
install(FILES ${_packaging}/swishvale-relay.service DESTINATION lib/systemd/system COMPONENT relay)
install(FILES ${_packaging}/relay.conf DESTINATION /etc/swishvale-relay COMPONENT relay)

# Man pages written from each program's --help, and each package's copyright and changelog.
find_program(SWISH_HELP2MAN help2man)
set(_docs ${_generated}/icons/512x512/apps/swishvale.png)
foreach(program swishvale swishvale-relay)
  if(program STREQUAL "swishvale")
    set(_component game)
    set(_section 6)
    set(_name "a casual 3D basketball tap game")
  else()
    set(_component relay)
    set(_section 1)
    set(_name "the Swishvale relay, sign-in and services server")
  endif()
  if(SWISH_HELP2MAN)
    set(_page ${_generated}/man/${program}.${_section}.gz)
    add_custom_command(OUTPUT ${_page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/man
      COMMAND ${SWISH_HELP2MAN} --no-info --no-discard-stderr --section=${_section} --name=${_name}
              --output=${_generated}/man/${program}.${_section} $<TARGET_FILE:${program}>
      COMMAND gzip -9nf ${_generated}/man/${program}.${_section}
      DEPENDS ${program}
      COMMENT "Writing the man page of ${program}")
    list(APPEND _docs ${_page})
    install(FILES ${_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${_section} COMPONENT ${_component})
  endif()
  if(program STREQUAL "swishvale-relay" AND SWISH_HELP2MAN)
    set(_verifyPage ${_generated}/man/swishvale-verify.1.gz)
    add_custom_command(OUTPUT ${_verifyPage}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${_generated}/man
      COMMAND ${SWISH_HELP2MAN} --no-info --no-discard-stderr --section=1
              "--name=plays Swishvale replays headless and judges whether they make their scores"
              --output=${_generated}/man/swishvale-verify.1 $<TARGET_FILE:swishvale-verify>
      COMMAND gzip -9nf ${_generated}/man/swishvale-verify.1
      DEPENDS swishvale-verify
      COMMENT "Writing the man page of swishvale-verify")
    list(APPEND _docs ${_verifyPage})
    install(FILES ${_verifyPage} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT relay)
  endif()
  set(DEB_PACKAGE ${program})
  configure_file(${_packaging}/changelog.in ${_generated}/${program}/changelog @ONLY)
  configure_file(${_packaging}/copyright ${_generated}/${program}/copyright @ONLY)
  add_custom_command(OUTPUT ${_generated}/${program}/changelog.gz
    COMMAND gzip -9nkf ${_generated}/${program}/changelog
    DEPENDS ${_generated}/${program}/changelog)
  list(APPEND _docs ${_generated}/${program}/changelog.gz)
  install(FILES ${_generated}/${program}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${program} COMPONENT ${_component})
  install(FILES ${_generated}/${program}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${program} COMPONENT ${_component})
endforeach()
add_custom_target(swish_install_files ALL DEPENDS ${_docs})

# cmake --install and cpack install what is built, without building the tests first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME swishvale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Swishvale developers")
set(CPACK_PACKAGE_HOMEPAGE_URL ${SWISH_HOMEPAGE})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game relay)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_GAME_PACKAGE_NAME swishvale)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_COMPONENT_GAME_DESCRIPTION "casual 3D basketball tap game\nTap the left or right half of the screen to kick the ball up and sideways\ninto a hoop that jumps to a new place after every goal: three modes,\nhazards, challenge cards, a coin shop, and two-player matches through a\nrelay server.")
set(CPACK_DEBIAN_RELAY_PACKAGE_NAME swishvale-relay)
set(CPACK_DEBIAN_RELAY_PACKAGE_SECTION net)
# Several nodes share their state in Redis; one node needs none.
set(CPACK_DEBIAN_RELAY_PACKAGE_SUGGESTS "redis-server")
set(CPACK_COMPONENT_RELAY_DESCRIPTION "relay, sign-in and services server for Swishvale\nSigns players in anonymously, hosts two-player matches by join code and\nforwards their traffic, and serves leaderboards (each score checked by\nplaying its replay again), analytics ingestion and the update manifest\nover HTTP, with a health check and Prometheus metrics.")
configure_file(${_packaging}/conffiles.in ${_generated}/relay-control/conffiles @ONLY)
set(CPACK_DEBIAN_RELAY_PACKAGE_CONTROL_EXTRA ${_generated}/relay-control/conffiles)
include(CPack)
