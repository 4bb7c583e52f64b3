OziExplorer,Track Point File
WGS 84
Altitude is in metre
Reserved 3
0,5,0,bad
2
47.2,9.1,1,0
47.2,9.9,0,0
