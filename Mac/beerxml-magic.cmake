# SPDX-License-Identifier: GPL-3.0-or-later
# The magic that tells a BeerXML file by its shape: the root element is named exactly RECIPES,
# after a prolog of the XML declaration, comments, a DOCTYPE and white space.
#
# Magic matches fixed bytes at a place or within a range of places, with a mask, and can say
# "and" (a nested match) and "or" (sibling matches) but never "not"; a nested match looks at its
# own places, not at those next to its parent's. So the rules read the start of the file:
#  - what opens the file (at its start, after a byte-order mark, or after the declaration's "?>"),
#    then up to ZYMORA_MAGIC_SPACE bytes of white space, then "<RECIPES" ended as a name ends
#    (">", "/", a space, a tab or a line break; so not "<RECIPESBOOK"): the root itself;
#  - or the same opening with "<!" (a comment or a DOCTYPE) where the root would be, and then
#    "<RECIPES", ended as a name ends, within the first 4 KB (all that GLib reads of a file).
# A file that opens with another element ("<export><!-- --><RECIPES>") is not claimed. A comment
# or DOCTYPE followed by another root holding a RECIPES element still is: telling that apart
# needs a "not". White space is matched through a mask that lets 0x00-0x0F and 0x20-0x2F through
# (the narrowest mask that passes space, tab, line feed and carriage return).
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

function(zymora_beerxml_magic out)
    # The name's end: the byte after "<RECIPES"; the tab under the mask F0 passes 0x00-0x0F.
    set(ends ">" "/" " " "\t")
    set(end_masks "FF" "FF" "FF" "F0")
    set(name "<RECIPES")
    set(name_mask "FFFFFFFFFFFFFFFF")
    # Openings: value, mask and offset.
    set(openings "" "\\xef\\xbb\\xbf" "?>")
    set(opening_masks "" "FFFFFF" "FFFF")
    set(opening_offsets "0" "0" "0:256")
    set(root_anywhere "")
    foreach(e RANGE 3)
        list(GET ends ${e} end)
        list(GET end_masks ${e} end_mask)
        zymora_magic_match(match "        " "${name}${end}" "${name_mask}${end_mask}" "0:4096" "")
        string(APPEND root_anywhere "${match}")
    endforeach()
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
            zymora_magic_match(match "      " "${lead}<!" "${lead_mask}FFFF" "${offset}" "${root_anywhere}")
            string(APPEND magic "${match}")
            foreach(e RANGE 3)
                list(GET ends ${e} end)
                list(GET end_masks ${e} end_mask)
                zymora_magic_match(match "      " "${lead}${name}${end}" "${lead_mask}${name_mask}${end_mask}"
                                   "${offset}" "")
                string(APPEND magic "${match}")
            endforeach()
            string(APPEND space " ")
            string(APPEND space_mask "D0")
        endforeach()
    endforeach()
    set(${out} "${magic}" PARENT_SCOPE)
endfunction()
