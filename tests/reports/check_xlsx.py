"""Prints what a test needs to know of an exported workbook, one 'key: value' a line."""
import sys
import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.active
print("merged:", " ".join(str(r) for r in ws.merged_cells.ranges))
print("title:", ws["A1"].value)
print("title_size:", ws["A1"].font.sz)
print("print_titles:", ws.print_title_rows)
print("footer_left:", ws.oddFooter.left.text)
print("footer_center:", ws.oddFooter.center.text)
print("footer_right:", ws.oddFooter.right.text)
print("max_row:", ws.max_row)
print("max_col:", ws.max_column)
for row in ws.iter_rows(min_row=1, max_row=min(ws.max_row, 4)):
    for c in row:
        if c.value is None:
            continue
        v = c.value.isoformat(sep=" ") if hasattr(c.value, "isoformat") else c.value
        print(f"cell {c.coordinate}: {c.data_type} {type(c.value).__name__} {v}")
for letter, dim in sorted(ws.column_dimensions.items()):
    if dim.width:
        print(f"width {letter}: {int(dim.width)}")  # the writer adds 0.71 of padding
