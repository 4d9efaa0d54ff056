// CObject and CRuntimeClass: the framework's run-time classes. A class declared dynamic knows its
// name and base (IsKindOf); one declared creatable can also be made by name, which is how frames,
// views and serialised objects are made from what a resource or a file names. Every class of the
// IMPLEMENT_ macros registers itself when its library loads, so CRuntimeClass::FromName finds it.
#pragma once

#include "framework/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

#include <vector>

class CObject;

struct QRVN_FRAMEWORK_EXPORT CRuntimeClass {
    const char* m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;                  // 0xFFFF for classes that are not serialisable
    CObject* (*m_pfnCreateObject)(); // null for classes that cannot be made by name
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class, or null when it cannot be made by name.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;

    // The registered class of the name (case-sensitive), or null.
    static const CRuntimeClass* FromName(const char* className);
    // A new object of the registered class of the name; null for an unknown or abstract class.
    static CObject* CreateObject(const char* className);
    // Every registered class, in the order of registration.
    static std::vector<const CRuntimeClass*> Registered();
};

// Adds a class to the registry (the IMPLEMENT_ macros make one of these per class).
struct QRVN_FRAMEWORK_EXPORT AFX_CLASSINIT {
    explicit AFX_CLASSINIT(const CRuntimeClass* runtimeClass);
};

class QRVN_FRAMEWORK_EXPORT CObject {
public:
    virtual ~CObject() = default;
    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;
    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                                          \
public:                                                                      \
    static const CRuntimeClass class##class_name;                            \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) DECLARE_DYNCREATE(class_name)

#define QRVN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, create)                           \
    const CRuntimeClass class_name::class##class_name = {#class_name, int(sizeof(class_name)), schema, create, \
                                                         RUNTIME_CLASS(base_class_name)};                    \
    static const AFX_CLASSINIT _init_##class_name(RUNTIME_CLASS(class_name));                               \
    const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    QRVN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                         \
    CObject* class_name::CreateObject() { return new class_name; }               \
    QRVN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, schema)                    \
    CObject* class_name::CreateObject() { return new class_name; }               \
    QRVN_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, class_name::CreateObject)
