# SPDX-License-Identifier: GPL-3.0-or-later
# The magic that tells a BeerXML file by its shape: the root element is named exactly RECIPES,
# after a prolog of the XML declaration, comments, a DOCTYPE and white space.
#
# Magic matches fixed bytes at a place or within a range of places, with a mask, and can say
# "and" (a nested match) and "or" (sibling matches) but never "not"; a nested match looks at its
# own places, not at those next to its parent's. So the rules read the start of the file:
#  - what opens the file (at its start, after a byte-order mark, or after a "?>" within its first
#    256 bytes: the declaration's end), then up to ZYMORA_MAGIC_SPACE bytes of white space, then
#    "<RECIPES" ended as a name ends (">", "/", a space, a tab or a line break; so not
#    "<RECIPESBOOK"): the root itself;
#  - or the same opening with "<!" (a comment or a DOCTYPE) where the root would be, and then,
#    within the first 4 KB (all that GLib reads of a file), either the end of a comment ("-->"),
#    up to ZYMORA_MAGIC_SPACE bytes of white space and "<RECIPES" ended as a name ends, or a
#    DOCTYPE that names RECIPES as the root ("<!DOCTYPE RECIPES" ended as a name ends).
# A comment cannot hold "-->", so a "<RECIPES" written inside a comment is not taken for the
# root, and neither is one that follows another element ("<export><!-- --><RECIPES>", or
# "<!-- -->" then "<catalog>" holding a RECIPES element). White space is matched through a mask
# that lets 0x00-0x0F and 0x20-0x2F through (the narrowest mask that passes space, tab, line feed
# and carriage return). Each count of white space is a match of its own, and a prolog's matches
# hold every match after it, so the count is bounded (16 bytes makes some 4,000 matches, a
# quarter of a megabyte in the desktop's MIME cache); the README states the bound.
set(ZYMORA_MAGIC_SPACE 16)

# One match: value as plain text (escaped here for XML), mask as hex; nested is what goes inside.
function(zymora_magic_match out indent value mask offset nested)
    string(REPLACE "<" "&lt;" value "${value}")
    string(REPLACE ">" "&gt;" value "${value}")
    string(REPLACE "\t" "&#9;" value "${value}")
    set(match "${indent}<match type=\"string\" value=\"${value}\" mask=\"0x${mask}\" offset=\"${offset}\"")
    if(nested STREQUAL "")
        set(${out} "${match}/>\n" PARENT_SCOPE)
    else()
        set(${out} "${match}>\n${nested}${indent}</match>\n" PARENT_SCOPE)
    endif()
endfunction()

# The matches of the name ("<RECIPES", or "RECIPES" in a DOCTYPE) ended as a name ends (">", a
# space, a tab or a line break, or the given sign: "/" for an element, "[" for a DOCTYPE), after
# lead (with its mask), at offset.
function(zymora_magic_root out indent lead lead_mask name sign offset)
    # The name's end: the byte after the name; the tab under the mask F0 passes 0x00-0x0F. (Not a
    # list: a "[" in a list keeps the list from being split.)
    string(LENGTH "${name}" name_length)
    string(REPEAT "FF" ${name_length} name_mask)
    set(matches "")
    foreach(end_and_mask ">:FF" "${sign}:FF" " :FF" "\t:F0")
        string(REGEX REPLACE ":..$" "" end "${end_and_mask}")
        string(REGEX REPLACE "^.*:" "" end_mask "${end_and_mask}")
        zymora_magic_match(match "${indent}" "${lead}${name}${end}" "${lead_mask}${name_mask}${end_mask}"
                           "${offset}" "")
        string(APPEND matches "${match}")
    endforeach()
    set(${out} "${matches}" PARENT_SCOPE)
endfunction()

function(zymora_beerxml_magic out)
    # Within the first 4 KB, after a prolog that opens with a comment or a DOCTYPE: the root right
    # after a comment's end, or a DOCTYPE naming it.
    set(after_prolog "")
    set(space "")
    set(space_mask "")
    foreach(n RANGE ${ZYMORA_MAGIC_SPACE})
        zymora_magic_root(matches "        " "-->${space}" "FFFFFF${space_mask}" "<RECIPES" "/" "0:4096")
        string(APPEND after_prolog "${matches}")
        string(APPEND space " ")
        string(APPEND space_mask "D0")
    endforeach()
    zymora_magic_root(matches "        " "<!DOCTYPE " "FFFFFFFFFFFFFFFFFFD0" "RECIPES" "[" "0:4096")
    string(APPEND after_prolog "${matches}")
    # Openings: value, mask and offset.
    set(openings "" "\\xef\\xbb\\xbf" "?>")
    set(opening_masks "" "FFFFFF" "FFFF")
    set(opening_offsets "0" "0" "0:256")
    set(magic "")
    foreach(o RANGE 2)
        list(GET openings ${o} opening)
        list(GET opening_masks ${o} opening_mask)
        list(GET opening_offsets ${o} offset)
        set(space "")
        set(space_mask "")
        foreach(n RANGE ${ZYMORA_MAGIC_SPACE})
            set(lead "${opening}${space}")
            set(lead_mask "${opening_mask}${space_mask}")
            zymora_magic_match(match "      " "${lead}<!" "${lead_mask}FFFF" "${offset}" "${after_prolog}")
            string(APPEND magic "${match}")
            zymora_magic_root(matches "      " "${lead}" "${lead_mask}" "<RECIPES" "/" "${offset}")
            string(APPEND magic "${matches}")
            string(APPEND space " ")
            string(APPEND space_mask "D0")
        endforeach()
    endforeach()
    set(${out} "${magic}" PARENT_SCOPE)
endfunction()
