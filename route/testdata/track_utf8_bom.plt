OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,ساحل یک
2
47.5,9.5,0,1000
47.501,9.5,0,2000
