OziExplorer Track Point File Version 2.1
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,Route to the summit,0,0,2,8421376
3
47.249,9.343,1,8202,44000.5,,
47.250,9.350,0,1000.5,44000.6,,
47.3,9.4
