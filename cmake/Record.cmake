# Fills the configuration record from the content folder's catalogue.json and
# the build settings below. The values are compiled in and constant at run time.
#
# catalogue.json is outside input to the build: a reskinner's file. Its
# "record" must hold exactly the fields config/doduvezer.h declares (all but
# privacyPolicyURL and ironsourse, which are build settings), each with its
# type: text, or true/false for TESTADS. Configure refuses anything else with
# every fault listed. The generated source names only the declared fields and
# writes every value as a string of \x escapes, so no key or value can change
# what the source means.

set(CATALOGUE_AD_APP_KEY " 0123456789abcdef0123456789abcdef0123456789abcdef"
    CACHE STRING "Advertising application key: one blank and 48 lower-case hex digits")
set(CATALOGUE_PRIVACY_POLICY_URL "https://example.org/catalogue/privacy-policy.html"
    CACHE STRING "Privacy-policy page (https)")
set(CATALOGUE_PACKAGE_ID "org.example.catalogue" CACHE STRING "App package identifier")
set(CATALOGUE_CONTENT_OPENER_CLASS "com.brindlemoor.velun.plugins.ContentOpener"
    CACHE STRING "Fully qualified class name of the content opener")
set(CATALOGUE_ANALYTICS_API_KEY "ABCDEFGHJKLMNPQRSTU2"
    CACHE STRING "Analytics API key: 20 upper-case letters and digits")
set(CATALOGUE_DOWNLOAD_URL "https://example.org/catalogue/frog.gif"
    CACHE STRING "Address the download demonstration reads")

if(NOT CATALOGUE_AD_APP_KEY MATCHES "^ [0-9a-f]+$")
    message(FATAL_ERROR "CATALOGUE_AD_APP_KEY must be one blank and 48 lower-case hex digits")
endif()
string(LENGTH "${CATALOGUE_AD_APP_KEY}" _key_length)
if(NOT _key_length EQUAL 49)
    message(FATAL_ERROR "CATALOGUE_AD_APP_KEY must be 49 characters (one blank, 48 hex digits)")
endif()
if(NOT CATALOGUE_ANALYTICS_API_KEY MATCHES "^[A-Z0-9]+$")
    message(FATAL_ERROR "CATALOGUE_ANALYTICS_API_KEY must be upper-case letters and digits")
endif()
string(LENGTH "${CATALOGUE_ANALYTICS_API_KEY}" _akey_length)
if(NOT _akey_length EQUAL 20)
    message(FATAL_ERROR "CATALOGUE_ANALYTICS_API_KEY must be 20 characters")
endif()
if(NOT CATALOGUE_PRIVACY_POLICY_URL MATCHES "^https://")
    message(FATAL_ERROR "CATALOGUE_PRIVACY_POLICY_URL must be an https address")
endif()

# The bytes of `value` as space-separated hex pairs (" 41 42"), so that a byte
# can be found at its own place and not across two.
function(_record_hex_pairs out value)
    string(HEX "${value}" _hex)
    string(REGEX REPLACE "(..)" " \\1" _pairs "${_hex}")
    set(${out} "${_pairs}" PARENT_SCOPE)
endfunction()

# A C++ string literal of exactly the bytes of `value`, each one escaped:
# nothing in it can end the literal, the line or a comment.
function(_record_literal out value)
    string(HEX "${value}" _hex)
    string(REGEX REPLACE "(..)" "\\\\x\\1" _escaped "${_hex}")
    set(${out} "\"${_escaped}\"" PARENT_SCOPE)
endfunction()

# The fields and their types, in declaration order, from the record's header.
set(_record_header "${CMAKE_CURRENT_LIST_DIR}/../src/config/doduvezer.h")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_record_header}")
file(STRINGS "${_record_header}" _declarations
     REGEX "^    static const (bool|std::string_view) [A-Za-z_][A-Za-z0-9_]*;$")
set(_fields "")
foreach(_line IN LISTS _declarations)
    string(REGEX REPLACE "^    static const ([a-z:_]+) ([A-Za-z0-9_]+);$" "\\2" _name "${_line}")
    if(_name STREQUAL "privacyPolicyURL" OR _name STREQUAL "ironsourse")
        continue()
    endif()
    list(APPEND _fields "${_name}")
    if(_line MATCHES "^    static const bool ")
        set(_type_${_name} BOOLEAN)
    else()
        set(_type_${_name} STRING)
    endif()
endforeach()

set(_record_json "${CATALOGUE_CONTENT_DIR}/catalogue.json")
set(_record_limit 1048576)
if(IS_DIRECTORY "${_record_json}" OR NOT EXISTS "${_record_json}")
    message(FATAL_ERROR "no catalogue.json in content folder ${CATALOGUE_CONTENT_DIR}")
endif()
# Only a regular file: reading a FIFO would hang configure, a device never end.
execute_process(COMMAND test -f "${_record_json}" RESULT_VARIABLE _regular)
if(NOT _regular EQUAL 0)
    message(FATAL_ERROR "${_record_json}: is not a regular file")
endif()
file(SIZE "${_record_json}" _record_size)
if(_record_size GREATER _record_limit)
    message(FATAL_ERROR "${_record_json}: is larger than 1 MiB")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_record_json}")
file(READ "${_record_json}" _json)
# The JSON reader stops at a NUL byte and takes what came before as the
# whole document; nothing may follow it.
_record_hex_pairs(_json_pairs "${_json}")
string(FIND "${_json_pairs}" " 00" _nul)
if(NOT _nul EQUAL -1)
    math(EXPR _nul "${_nul} / 3")
    message(FATAL_ERROR "${_record_json}: byte ${_nul} is a NUL, which JSON text may not hold")
endif()
string(JSON _record ERROR_VARIABLE _err GET "${_json}" record)
if(_err)
    message(FATAL_ERROR "${_record_json}: ${_err}")
endif()
string(JSON _record_type TYPE "${_json}" record)
if(NOT _record_type STREQUAL "OBJECT")
    message(FATAL_ERROR "${_record_json}: needs an object \"record\" holding the fields")
endif()

set(_faults "")
set(_given "")
string(JSON _count LENGTH "${_record}")
if(_count GREATER 0)
    math(EXPR _last "${_count} - 1")
    foreach(i RANGE ${_last})
        string(JSON _name MEMBER "${_record}" ${i})
        _record_hex_pairs(_name_pairs "${_name}")
        # A name is only ever compared, never written into the source.
        if(NOT _name IN_LIST _fields OR _name_pairs MATCHES " 00")
            string(APPEND _faults "\n  unknown field \"${_name}\"")
            continue()
        endif()
        list(APPEND _given "${_name}")
        string(JSON _type TYPE "${_record}" "${_name}")
        string(JSON _value GET "${_record}" "${_name}")
        if(NOT _type STREQUAL _type_${_name})
            if(_type_${_name} STREQUAL "BOOLEAN")
                string(APPEND _faults "\n  ${_name} must be true or false")
            else()
                string(APPEND _faults "\n  ${_name} must be text")
            endif()
            continue()
        endif()
        if(_type STREQUAL "STRING")
            _record_hex_pairs(_value_pairs "${_value}")
            if(_value_pairs MATCHES " 00")
                string(APPEND _faults "\n  ${_name} holds a NUL character, which no field may hold")
                continue()
            endif()
        endif()
        set(_value_${_name} "${_value}")
    endforeach()
endif()
foreach(_name IN LISTS _fields)
    if(NOT _name IN_LIST _given)
        string(APPEND _faults "\n  field \"${_name}\" is missing")
    endif()
endforeach()
if(_faults)
    message(FATAL_ERROR "${_record_json}: the record is refused:${_faults}")
endif()

set(_defs "")
set(_names "")
foreach(_name IN LISTS _fields)
    string(APPEND _names "    \"${_name}\",\n")
    if(_type_${_name} STREQUAL "BOOLEAN")
        if(_value_${_name})
            string(APPEND _defs "const bool doduvezer::${_name} = true;\n")
        else()
            string(APPEND _defs "const bool doduvezer::${_name} = false;\n")
        endif()
    else()
        _record_literal(_lit "${_value_${_name}}")
        string(APPEND _defs "const std::string_view doduvezer::${_name} = ${_lit};\n")
    endif()
endforeach()
_record_literal(_lit "${CATALOGUE_PRIVACY_POLICY_URL}")
string(APPEND _defs "const std::string_view doduvezer::privacyPolicyURL = ${_lit};\n")
_record_literal(_lit "${CATALOGUE_AD_APP_KEY}")
string(APPEND _defs "const std::string_view doduvezer::ironsourse = ${_lit};\n")

# The descriptions per add-on: AboutMode<language><N>, each language given by
# its code in upper case ("EN") or its English name ("Portuguese"), matched
# against the language table at compile time (record_texts.cpp.in).
set(_about "")
set(_addons "")
foreach(_name IN LISTS _fields)
    if(_name MATCHES "^AboutMode([A-Za-z]+)([0-9]+)$")
        string(APPEND _about "    {${CMAKE_MATCH_2}, \"${CMAKE_MATCH_1}\", &doduvezer::${_name}},\n")
        list(APPEND _addons "${CMAKE_MATCH_2}")
    endif()
endforeach()
list(REMOVE_DUPLICATES _addons)
if(NOT _addons STREQUAL "1;2;3;4")
    message(FATAL_ERROR "${_record_header}: the descriptions must be of add-ons 1 to 4, in order")
endif()
set(CATALOGUE_RECORD_ABOUT_FIELDS "${_about}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/record_texts.cpp.in"
               "${CMAKE_BINARY_DIR}/generated/record_texts.cpp" @ONLY)

set(CATALOGUE_RECORD_DEFINITIONS "${_defs}")
set(CATALOGUE_RECORD_NAMES "${_names}")
foreach(_s PACKAGE_ID CONTENT_OPENER_CLASS ANALYTICS_API_KEY DOWNLOAD_URL)
    _record_literal(CATALOGUE_LIT_${_s} "${CATALOGUE_${_s}}")
endforeach()
configure_file("${CMAKE_CURRENT_LIST_DIR}/record_values.cpp.in"
               "${CMAKE_BINARY_DIR}/generated/record_values.cpp" @ONLY)
