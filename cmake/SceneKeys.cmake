# Makes the scene loader's key tables from the one list of scene keys,
# src/engine/scene_keys.json, into generated/engine/scene_keys.h: for each
# place a key may appear ("node", "image", ...) a struct with one member per
# key and the table of its keys. The loader reads a JSON object into such a
# struct and refuses any key not in the table, so it takes exactly the keys
# of the list; a key the loader names but the list lacks does not compile.
# tools/scenegen/ reads the same file (make_scenes.py, scene_keys.py).

get_filename_component(_scene_keys_json "${CMAKE_CURRENT_LIST_DIR}/../src/engine/scene_keys.json"
                       ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_scene_keys_json}")
file(READ "${_scene_keys_json}" _json)
string(JSON _keys ERROR_VARIABLE _err GET "${_json}" keys)
if(_err)
    message(FATAL_ERROR "${_scene_keys_json}: ${_err}")
endif()

# A key becomes a C++ member name, so it must be one.
set(_cxx_words
    alignas alignof and asm auto bool break case catch char class const constexpr
    continue default delete do double else enum explicit export extern false float
    for friend goto if inline int long mutable namespace new noexcept not nullptr
    operator or private protected public register return short signed sizeof
    static struct switch template this throw true try typedef typename union
    unsigned using virtual void volatile while)
set(_value_words text true/false number colour object list any)
set(_value_enums Text Flag Number Colour Object List Any)

set(_faults "")
set(_places "")
set(_seen "")
string(JSON _count LENGTH "${_keys}")
math(EXPR _last "${_count} - 1")
foreach(i RANGE ${_last})
    set(_entry_ok TRUE)
    foreach(_field IN ITEMS in key value meaning)
        string(JSON _${_field} ERROR_VARIABLE _err GET "${_keys}" ${i} ${_field})
        if(_err)
            string(APPEND _faults "\n  keys[${i}]: has no \"${_field}\"")
            set(_entry_ok FALSE)
        endif()
    endforeach()
    if(NOT _entry_ok)
        continue()
    endif()
    foreach(_name IN ITEMS "${_in}" "${_key}")
        if(NOT _name MATCHES "^[a-z][A-Za-z0-9]*$" OR _name IN_LIST _cxx_words)
            string(APPEND _faults "\n  keys[${i}]: \"${_name}\" is not a name the loader can hold "
                                  "(a letter, then letters and digits, not a C++ word)")
            set(_entry_ok FALSE)
        endif()
    endforeach()
    list(FIND _value_words "${_value}" _v)
    if(_v EQUAL -1)
        list(JOIN _value_words ", " _shown)
        string(APPEND _faults "\n  keys[${i}]: value \"${_value}\" is none of: ${_shown}")
        set(_entry_ok FALSE)
    endif()
    if("${_in}.${_key}" IN_LIST _seen)
        string(APPEND _faults "\n  keys[${i}]: ${_in} key \"${_key}\" is listed twice")
        set(_entry_ok FALSE)
    endif()
    if(NOT _entry_ok)
        continue()
    endif()
    list(APPEND _seen "${_in}.${_key}")
    if(NOT _in IN_LIST _places)
        list(APPEND _places "${_in}")
        set(_members_${_in} "")
        set(_table_${_in} "")
    endif()
    string(SUBSTRING "${_in}" 0 1 _head)
    string(SUBSTRING "${_in}" 1 -1 _tail)
    string(TOUPPER "${_head}" _head)
    set(_type_${_in} "${_head}${_tail}")
    list(GET _value_enums ${_v} _enum)
    string(APPEND _members_${_in} "    std::optional<JsonRef> ${_key};\n")
    string(APPEND _table_${_in}
           "        {\"${_key}\", Value::${_enum}, &${_type_${_in}}::${_key}},\n")
endforeach()
if(_faults)
    message(FATAL_ERROR "${_scene_keys_json}: the list of scene keys is refused:${_faults}")
endif()

set(_places_code "")
set(_each "")
foreach(_in IN LISTS _places)
    set(_t "${_type_${_in}}")
    string(APPEND _places_code
           "struct ${_t} {\n${_members_${_in}}};\n"
           "template <>\nstruct KeysOf<${_t}> {\n"
           "    static constexpr std::string_view place = \"${_in}\";\n"
           "    static constexpr Key<${_t}> all[] = {\n${_table_${_in}}    };\n};\n\n")
    string(APPEND _each "    f(KeysOf<${_t}>{});\n")
endforeach()
set(CATALOGUE_SCENE_KEY_PLACES "${_places_code}")
set(CATALOGUE_SCENE_KEY_EACH "${_each}")
configure_file("${CMAKE_CURRENT_LIST_DIR}/scene_keys.h.in"
               "${CMAKE_BINARY_DIR}/generated/engine/scene_keys.h" @ONLY)
