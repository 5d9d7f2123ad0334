// The assembly version the app's own files name.
[assembly: System.Reflection.AssemblyVersion("1.0.0.0")]
