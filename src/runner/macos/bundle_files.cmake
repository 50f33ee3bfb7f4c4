# The bundle's Info.plist and entitlements for both build types, written at configure time
# into <build>/bundle/development and <build>/bundle/release, and checked there: a bundle
# whose files lack a required key, or a release that a debugger may attach to, stops the
# configuration.
#
#   mv_bundle_files(<out-var of the entitlements of this build>)

set(MV_BUNDLE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

function(_mv_require file text)
    file(READ ${file} content)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${file} lacks ${text}")
    endif()
endfunction()

function(_mv_refuse file text)
    file(READ ${file} content)
    string(FIND "${content}" "${text}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "${file} must not hold ${text}")
    endif()
endfunction()

function(_mv_check_bundle dir development)
    set(plist ${dir}/Info.plist)
    set(ent ${dir}/Morvelta.entitlements)
    foreach(text
            "<key>CFBundleExecutable</key>\n\t<string>morvelta</string>"
            "<key>CFBundleIdentifier</key>\n\t<string>com.morvelta.desktop</string>"
            "<key>CFBundleShortVersionString</key>\n\t<string>${MORVELTA_APP_VERSION}</string>"
            "<key>LSMinimumSystemVersion</key>\n\t<string>12.0</string>"
            "<key>NSLocationUsageDescription</key>"
            "<key>NSLocationWhenInUseUsageDescription</key>"
            "<key>NSCameraUsageDescription</key>")
        _mv_require(${plist} "${text}")
    endforeach()
    _mv_refuse(${plist} "\${")
    _mv_refuse(${plist} "@")
    foreach(key app-sandbox device.camera files.user-selected.read-write network.client
                personal-information.location print)
        _mv_require(${ent} "<key>com.apple.security.${key}</key>\n\t<true/>")
    endforeach()
    _mv_refuse(${ent} "@")
    if(development)
        _mv_require(${ent} "<key>com.apple.security.get-task-allow</key>\n\t<true/>")
    else()
        _mv_refuse(${ent} "get-task-allow")
    endif()
endfunction()

function(mv_bundle_files out_entitlements)
    set(MACOSX_BUNDLE_EXECUTABLE_NAME morvelta)
    set(MACOSX_BUNDLE_GUI_IDENTIFIER com.morvelta.desktop)
    set(MACOSX_BUNDLE_BUNDLE_NAME Morvelta)
    set(MACOSX_BUNDLE_BUNDLE_VERSION ${MORVELTA_APP_VERSION})
    set(MACOSX_BUNDLE_SHORT_VERSION_STRING ${MORVELTA_APP_VERSION})
    foreach(type development release)
        set(dir ${CMAKE_BINARY_DIR}/bundle/${type})
        if(type STREQUAL "development")
            set(MV_DEBUG_ENTITLEMENTS "\n\t<key>com.apple.security.get-task-allow</key>\n\t<true/>")
            set(dev TRUE)
        else()
            set(MV_DEBUG_ENTITLEMENTS "")
            set(dev FALSE)
        endif()
        configure_file(${MV_BUNDLE_TEMPLATES}/Info.plist.in ${dir}/Info.plist)
        configure_file(${MV_BUNDLE_TEMPLATES}/Morvelta.entitlements.in ${dir}/Morvelta.entitlements @ONLY)
        _mv_check_bundle(${dir} ${dev})
    endforeach()
    if(MORVELTA_DEV_BUILD)
        set(${out_entitlements} ${CMAKE_BINARY_DIR}/bundle/development/Morvelta.entitlements PARENT_SCOPE)
    else()
        set(${out_entitlements} ${CMAKE_BINARY_DIR}/bundle/release/Morvelta.entitlements PARENT_SCOPE)
    endif()
endfunction()
