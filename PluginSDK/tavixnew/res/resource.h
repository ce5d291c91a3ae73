// Numbers of the module's resources and of the dialog's controls. Read by Tavix.rc and by the code.
#pragma once

#define IDD_TAVIX_DIALOG 102
#define IDB_DOME 130
#define IDI_TAVIX 131
#define IDB_TETRAHEDRON 153
#define IDB_OCTAHEDRON 154
#define IDB_ICOSAHEDRON 155
#define IDB_RANDOME 158
#define IDB_DODECAHEDRON 161
#define IDB_CUBE 164
#define IDB_OCTAHEXACUBE 165

#define IDC_POINTS 1009
#define IDC_DIVISION 1010
#define IDC_SCALE_X 1011
#define IDC_SCALE_Y 1012
#define IDC_SCALE_Z 1013
#define IDC_RAND 1014
#define IDC_CHOICE 1044
#define IDC_SOLID_PICTURE 1045
#define IDC_RANDOME_PICTURE 1046
