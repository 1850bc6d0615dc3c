# Writes script.xlsx with openpyxl (Debian: python3-openpyxl), which stores no results with its
# formulas: each formula cell is written as <f>...</f><v></v>.
import openpyxl

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "入库"
ws.append(["编码", "名称", "数量", "进价", "零售", "备注"])
ws.append(["P1", "机油", 2, 5, "=D2*2", "整箱"])
ws.append(["P2", "滤芯", "=C2*3", 7.5, 12, "=B2"])
ps = wb.create_sheet("参考价格")
ps.append(["客户名称", "零件名称", "成本单价", "销售单价", "数量"])
ps.append(["张三", "刹车片", 8, "=C2*1.5", 2])
wb.save("script.xlsx")
