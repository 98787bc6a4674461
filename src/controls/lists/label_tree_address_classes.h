#pragma once
// The label, tree, file-drop and address controls by their class names, so
// dialog templates can make them: "CLabel", "CAutoFontSizeLabel", "CStaticVex",
// "CStaticColored" (text = the text), "CEasyTreeCtrl" and the tree view class
// "SysTreeView32", "CFileDropListCtrl", and the address entry "IPAddr" (also
// under the common-controls name "SysIPAddress32"). The program calls this once
// at start-up, before it builds dialogs.
void RegisterLabelTreeAndAddressClasses();
