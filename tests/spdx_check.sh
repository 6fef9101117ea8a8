#!/usr/bin/env bash
# Checks an SPDX 2.3 document in tag-value form the way strict validators
# read one, and says each fault found: the document's own fields; every
# element (package, file, extracted licence) with the fields it must have
# and an SPDX identifier of its own; relationships of SPDX's own types
# between elements the document defines; exactly one root, which the
# document describes and from which every element is reached; licence
# expressions made of SPDX's licence list (as reuse carries it), its
# exceptions and the document's own LicenseRef- entries; a package URL for
# every Debian package. Status 0 when it finds nothing.
#   spdx_check.sh FILE
set -euo pipefail
licences=$(dpkg -L reuse | grep '/resources/licenses\.json$')
resources=${licences%/*}
{
  grep -ho '"licenseId": *"[^"]*"' "$resources/licenses.json" |
    sed 's/.*"\([^"]*\)"$/licence \1/'
  grep -ho '"licenseExceptionId": *"[^"]*"' "$resources/exceptions.json" |
    sed 's/.*"\([^"]*\)"$/exception \1/'
} | awk -v document="$1" '
FNR == NR { known[$1, $2] = 1; next }
function fault(what) { print document ":" FNR ": " what; faults++ }
function element(kind) {
  close_element()
  current = kind; id = ""; delete has
}
function close_element() {
  if (current == "") return
  if (id == "") fault(current " without an SPDXID")
  if (current == "package") {
    if (!has["PackageDownloadLocation"]) fault(id ": no PackageDownloadLocation")
    if (files_analyzed && !has["PackageVerificationCode"])
      fault(id ": files analysed but no PackageVerificationCode")
    if (debian && !purl) fault(id ": a Debian package without a purl")
  }
  if (current == "file" && !has["FileChecksum: SHA1"]) fault(id ": no SHA1")
  if (current == "licence" && !has["ExtractedText"]) fault(id ": no ExtractedText")
  current = ""
}
function licence(expression,   n, token, i, after_with) {
  gsub(/[()]/, " ", expression)
  n = split(expression, token, " ")
  for (i = 1; i <= n; i++) {
    if (token[i] ~ /^(AND|OR|NONE|NOASSERTION)$/) continue
    if (token[i] == "WITH") { after_with = 1; continue }
    if (after_with) {
      if (!known["exception", token[i]]) fault("no such licence exception: " token[i])
      after_with = 0
    } else if (token[i] ~ /^LicenseRef-/) {
      used[token[i]] = FNR
    } else if (!known["licence", token[i]] && !(token[i] ~ /\+$/ && known["licence", substr(token[i], 1, length(token[i]) - 1)])) {
      fault("no such licence: " token[i])
    }
  }
}
BEGIN {
  split("DESCRIBES DESCRIBED_BY CONTAINS CONTAINED_BY DEPENDS_ON DEPENDENCY_OF " \
    "DEPENDENCY_MANIFEST_OF BUILD_DEPENDENCY_OF DEV_DEPENDENCY_OF " \
    "OPTIONAL_DEPENDENCY_OF PROVIDED_DEPENDENCY_OF TEST_DEPENDENCY_OF " \
    "RUNTIME_DEPENDENCY_OF EXAMPLE_OF GENERATES GENERATED_FROM ANCESTOR_OF " \
    "DESCENDANT_OF VARIANT_OF DISTRIBUTION_ARTIFACT PATCH_FOR PATCH_APPLIED " \
    "COPY_OF FILE_ADDED FILE_DELETED FILE_MODIFIED EXPANDED_FROM_ARCHIVE " \
    "DYNAMIC_LINK STATIC_LINK DATA_FILE_OF TEST_CASE_OF BUILD_TOOL_OF " \
    "DEV_TOOL_OF TEST_OF TEST_TOOL_OF DOCUMENTATION_OF OPTIONAL_COMPONENT_OF " \
    "METAFILE_OF PACKAGE_OF AMENDS PREREQUISITE_FOR HAS_PREREQUISITE " \
    "OTHER", list, " ")
  for (i in list) types[list[i]] = 1
}
# The lines of a multi-line <text> value belong to the field before them.
in_text { if (index($0, "</text>")) in_text = 0; next }
index($0, "<text>") && !index($0, "</text>") { in_text = 1 }
{
  tag = $0; sub(/: .*/, "", tag)
  value = substr($0, length(tag) + 3)
}
FNR == 1 && $0 != "SPDXVersion: SPDX-2.3" { fault("not SPDX-2.3: " $0) }
tag == "PackageName" { element("package"); files_analyzed = 0; debian = 0; purl = 0 }
tag == "FileName" { element("file") }
tag == "LicenseID" {
  element("licence"); id = value
  if (value in defined) fault("defined twice: " value)
  defined[value] = FNR
}
tag == "SPDXID" {
  if (value !~ /^SPDXRef-[A-Za-z0-9.-]+$/) fault("not an SPDX identifier: " value)
  if (value in defined) fault("defined twice: " value)
  defined[value] = FNR
  if (current == "") { if (value != "SPDXRef-DOCUMENT") fault("document SPDXID " value) }
  else { id = value; elements[value] = FNR }
}
current != "" { has[tag] = 1 }
tag == "FileChecksum" && value ~ /^SHA1: [0-9a-f]+$/ && length(value) == 46 { has["FileChecksum: SHA1"] = 1 }
tag == "PackageChecksum" && value !~ /^SHA(1|256): [0-9a-f]+$/ { fault("checksum " value) }
tag == "FilesAnalyzed" { files_analyzed = (value == "true") }
tag == "PackageSupplier" && value == "Organization: Debian" { debian = 1 }
tag == "PackageFileName" && value ~ /\.deb$/ { debian = 1 }
tag == "ExternalRef" && value ~ /^PACKAGE-MANAGER purl pkg:deb\/[a-z]+\/[^@ ]+@[^? ]+\?arch=[a-z0-9]+$/ { purl = 1 }
tag ~ /^(PackageLicenseDeclared|PackageLicenseConcluded|LicenseConcluded|LicenseInfoInFile|PackageLicenseInfoFromFiles)$/ {
  licence(value)
}
current == "" && tag ~ /^(DataLicense|DocumentName|DocumentNamespace|Creator|Created)$/ {
  document_has[tag] = 1
  if (tag == "DataLicense" && value != "CC0-1.0") fault("data licence " value)
  if (tag == "Created" && value !~ /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]T[0-9][0-9]:[0-9][0-9]:[0-9][0-9]Z$/)
    fault("created " value)
  if (tag == "DocumentNamespace" && (value !~ /^[a-z]+:\/\/[^#]+$/)) fault("namespace " value)
}
tag == "Relationship" {
  n = split(value, part, " ")
  if (n != 3 || !(part[2] in types)) { fault("no such relationship: " value); next }
  from[++relationships] = part[1]; to[relationships] = part[3]; line[relationships] = FNR
  if (part[1] == "SPDXRef-DOCUMENT" && part[2] == "DESCRIBES") roots[++described] = part[3]
}
END {
  close_element()
  FNR = 0
  split("DataLicense DocumentName DocumentNamespace Creator Created", needed, " ")
  for (i in needed) if (!document_has[needed[i]]) fault("the document has no " needed[i])
  for (i = 1; i <= relationships; i++)
    for (end = 1; end <= 2; end++) {
      name = end == 1 ? from[i] : to[i]
      if (name != "SPDXRef-DOCUMENT" && name !~ /^(NONE|NOASSERTION)$/ && !(name in elements)) {
        FNR = line[i]; fault("relationship with an undefined element: " name)
      }
    }
  FNR = 0
  for (ref in used) if (!(ref in defined)) fault("licence " ref " is not defined")
  if (described != 1) fault("the document describes " described + 0 " elements, not one root")
  else {
    reached[roots[1]] = 1
    do {
      more = 0
      for (i = 1; i <= relationships; i++)
        if ((from[i] in reached) != (to[i] in reached) && from[i] != "SPDXRef-DOCUMENT") {
          reached[from[i]] = reached[to[i]] = 1; more = 1
        }
    } while (more)
    for (name in elements) if (!(name in reached)) {
      FNR = elements[name]; fault(name " is not reached from the root")
    }
  }
  exit faults > 0
}' - "$1"
