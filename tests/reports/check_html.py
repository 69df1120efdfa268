"""Parses a page strictly (any parse error fails) and prints its title, headings and cells."""
import sys
import html5lib

with open(sys.argv[1], "rb") as f:
    parser = html5lib.HTMLParser(strict=True, namespaceHTMLElements=False)
    doc = parser.parse(f, transport_encoding="utf-8")
print("title:", doc.find(".//title").text)
print("tables:", len(doc.findall(".//table")))
for h in doc.findall(".//h1"):
    print("h1:", h.text)
for th in doc.findall(".//th"):
    print("th:", th.text or "")
for td in doc.findall(".//td"):
    print("td:", td.text or "")
